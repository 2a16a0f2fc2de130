/*
 * Checks the general page's language select and its Licenses and What's new rows, with and without
 * a controller. A test builds the page, presses a control and reads the state it changed.
 */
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
        // The answer is registered before the click, so it is waiting when the menu opens. The
        // lambda keeps only the pointer, so `index` must outlive it; string literals do.
        desktop.menus().whenNextMenuOpens([index](platform::OpenMenu& menu) { menu.click(index); });
        click(host, "prefs-app-language");
    }
};

TEST_F(V4PagesGeneralTest, TheLanguagePickNeedsTheControllerAndAsksForNoRestart) {
    AppLanguage::setLaunchSelection("en");
    auto loose = page(&V4Pages::general, false);
    pickLanguage(*loose, "#1");
    EXPECT_EQ(AppLanguage::current(), "en") << "no controller, no change";

    auto host = page(&V4Pages::general);
    pickLanguage(*host, "#1");
    EXPECT_EQ(model().appLanguage.get(), "ru");
    EXPECT_TRUE(has(*host, "Язык приложения")) << "the page drawn in the language picked at once";
    EXPECT_FALSE(has(*host, "Меню и другие окна сменят язык после перезапуска")) << host->dump();
    // Built again so that the second pick starts from a page drawn while the language is already
    // ru.
    host = page(&V4Pages::general);
    pickLanguage(*host, "#2");
    EXPECT_EQ(model().appLanguage.get(), "en");
}

TEST_F(V4PagesGeneralTest, LicensesAndWhatsNewWorkWithoutAController) {
    platform::Environment::current().set("MARLET_STAND_MIC", "1");
    auto host = page(&V4Pages::general, false);
    click(*host, "Licenses");
    EXPECT_TRUE(v4().licenses.get());
    ASSERT_TRUE(has(*host, "What’s new"));
    click(*host, "What’s new");
    EXPECT_TRUE(local.news.get());
    // The same row closes what it opened, so `news` goes back to false.
    click(*host, "What’s new");
    EXPECT_FALSE(local.news.get());
}

} // namespace
} // namespace marlet
