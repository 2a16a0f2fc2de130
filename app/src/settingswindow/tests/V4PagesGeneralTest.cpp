#include "common/AppLanguage.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

class V4PagesGeneralTest : public testing::SettingsPageTest {
protected:
    // Picks the language select's entry at `index` ("#0" is the system's language).
    void pickLanguage(platform::ui::HostingWindow& host, const char* index) {
        desktop.menus().whenNextMenuOpens([index](platform::OpenMenu& menu) { menu.click(index); });
        click(host, "prefs-app-language");
    }
};

TEST_F(V4PagesGeneralTest, TheLanguagePickAsksForARestartOffTheLaunchLanguageAndNeedsTheController) {
    AppLanguage::setLaunchSelection("en");
    auto loose = page(&V4Pages::general, false);
    pickLanguage(*loose, "#1");
    EXPECT_EQ(AppLanguage::current(), "en") << "no controller, no change";

    auto host = page(&V4Pages::general);
    pickLanguage(*host, "#1");
    EXPECT_EQ(model().appLanguage.get(), "ru");
    EXPECT_TRUE(model().appLanguageRestartNeeded.get());
    host = page(&V4Pages::general);
    pickLanguage(*host, "#2");
    EXPECT_FALSE(model().appLanguageRestartNeeded.get());
    EXPECT_FALSE(has(*host, "Menus and other windows change language after a restart")) << host->dump();
}

TEST_F(V4PagesGeneralTest, LicensesAndWhatsNewWorkWithoutAController) {
    platform::Environment::current().set("MARLET_STAND_MIC", "1");
    auto host = page(&V4Pages::general, false);
    click(*host, "Licenses");
    EXPECT_TRUE(v4().licenses.get());
    ASSERT_TRUE(has(*host, "What’s new"));
    click(*host, "What’s new");
    EXPECT_TRUE(local.news.get());
    click(*host, "What’s new");
    EXPECT_FALSE(local.news.get());
}

} // namespace
} // namespace marlet
