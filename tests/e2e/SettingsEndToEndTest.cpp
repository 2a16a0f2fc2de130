// The settings window as a person uses it: opened from the status menu, a control clicked, the value
// found in the defaults file, read back by the window after the app launched again in the same home,
// and changing what the running app does with a dictation.

#include "common/V4Text.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "input/DictationInputMode.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/SettingsDesk.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace marlet;
using marlet::testing::DictationDesk;
using marlet::testing::SettingsDesk;

namespace {

class SettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.app().ready()) << "the recognition worker never said it was ready";
    }

    // Opens Settings from the status menu, which shows home, and goes to the Dictation page through
    // its rail entry.
    void openDictationPage() {
        ASSERT_TRUE(desk.openFromStatusMenu());
        ASSERT_EQ(PrefsWindow::shared().v4State().page(), V4Page::home);
        ASSERT_TRUE(desk.clickInRail(V4Text::localized("Dictation"))) << desk.window().dump();
        ASSERT_EQ(PrefsWindow::shared().v4State().page(), V4Page::dictation);
    }

    // Closes the window and puts the person's caret back into the editor.
    void backToTheEditor() {
        desk.closeWindow();
        ASSERT_TRUE(desk.app().scenario.click(desk.app().editor(), 0));
        desk.app().markLog();
    }

    std::string log() const { return desk.app().logTextSinceMark(); }

    SettingsDesk desk;
};

class SettingsDictationModeEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsDictationModeEndToEndTest,
       PressToToggleIsStoredShownAfterARelaunchAndDictatesBetweenTwoPresses) {
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_TRUE(desk.clickText(V4Text::localized("Press to toggle"))) << desk.window().dump();
    EXPECT_EQ(desk.defaultsFile().value(DictationInputMode::defaultsKey, ""), "toggle");

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    const std::string toggleHint =
        V4Text::localized("Hold until you finish speaking, or press and release; Enter finishes and sends");
    EXPECT_NE(desk.window().findText(toggleHint), nullptr) << "the page reads the toggle back\n"
                                                           << desk.window().dump();
    EXPECT_EQ(desk.window().findText(V4Text::localized("Speak while holding the key")), nullptr);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());

    const std::string said = "Привет world 2025";
    auto& app = desk.app();
    app.press(said);
    app.clock.advance(0.1);
    app.scenario.hold("rightcmd", false);
    ASSERT_TRUE(app.speakToTheEnd()) << log();
    EXPECT_TRUE(app.logSinceMarkStarting(DictationDesk::completionLine).empty())
        << "the first release leaves the dictation running\n"
        << log();
    app.scenario.hold("rightcmd", true);
    ASSERT_TRUE(app.release()) << log();
    EXPECT_EQ(app.editorText(), said) << log();
}

class SettingsTextFormatEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsTextFormatEndToEndTest,
       BothFormatSwitchesAreStoredStillOnAfterARelaunchAndShapeTheDictatedText) {
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_TRUE(desk.click("prefs-format-dictationNoLeadingCapital")) << desk.window().dump();
    ASSERT_TRUE(desk.click("prefs-format-dictationNoFinalPeriod"));
    const auto stored = desk.defaultsFile();
    EXPECT_EQ(stored.value(DictationOutputFormat::noLeadingCapitalKey, false), true) << stored.dump();
    EXPECT_EQ(stored.value(DictationOutputFormat::noFinalPeriodKey, false), true) << stored.dump();

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    ASSERT_TRUE(desk.app().dictate("Привет world.")) << log();
    EXPECT_EQ(desk.app().editorText(), "привет world") << log();

    // The switch came up on: one click turns it off.
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_TRUE(desk.click("prefs-format-dictationNoFinalPeriod"));
    EXPECT_EQ(desk.defaultsFile().value(DictationOutputFormat::noFinalPeriodKey, true), false);
}

} // namespace
