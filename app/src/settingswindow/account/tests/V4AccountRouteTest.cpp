/*
 * Shows the account page through the settings window's own page and checks that its manage button
 * opens accountWebsite() exactly once, leaving the overlay empty and the person signed in.
 */
#include "account/AccountWebsite.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using V4AccountRouteTest = testing::SettingsPageTest;

TEST_F(V4AccountRouteTest, ManageAccountOpensTheWebsiteOnceAndChangesNothingElse) {
    v4().info.set({true, "anna@example.test"});
    auto host = page(&V4Pages::account);
    click(*host, "account-manage-on-website");
    EXPECT_EQ(desktop.workspace().openedURLs(), std::vector<std::string>{accountWebsite()});
    EXPECT_EQ(v4().overlay.get(), std::nullopt);
    EXPECT_TRUE(v4().info.get().signedIn);
}

} // namespace
} // namespace marlet
