// The settings window as a person uses it: opened from the status menu or the status item's panel, a
// control clicked, the value found in the defaults file, read back by the window after the app
// launched again in the same home, and changing what the running app does; wrong stored values read
// as their owners read them, refused changes shown as the owner kept them, one value shared with the
// status menu, and no child left after the quit.

#include "audio/DictationAudioDuckingPreferences.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/V4Palette.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "input/DictationInputMode.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/desktop/LaunchServices.hpp"
#include "platform/ui/Dump.hpp"
#include "presence/PresenceStyle.hpp"
#include "recognition/NativePilot.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/rail/V4Nav.hpp"
#include "tests/e2e/desk/AccountDesk.hpp"
#include "tests/e2e/desk/SettingsDesk.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace marlet;
using marlet::testing::AccountDesk;
using marlet::testing::AppDesk;
using marlet::testing::DictationDesk;
using marlet::testing::SettingsDesk;

namespace {

// Whether the switch with this identifier is drawn on, once its slide is over: its track takes the
// accent colour.
std::optional<bool> switchShowsOn(SettingsDesk& desk, std::string_view identifier) {
    // Clock seconds. Without this wait the track could be caught in the middle of its slide,
    // before it has its final colour.
    constexpr double switchSlides = 0.3;
    desk.app().clock.advance(switchSlides);
    // A missing switch gives nullopt, which equals neither true nor false, so a check for "off"
    // fails on a wrong identifier and does not pass by accident.
    const platform::ui::Node* node = desk.window().find(identifier);
    if (!node) {
        return std::nullopt;
    }
    // The accent is taken from the light scheme, so the answer holds for a window drawn in light
    // colours.
    const std::string accent =
        V4Palette::current(platform::ui::ColorScheme::light).acc().resolve({}, {}).hex();
    // The dump covers the node and what lies under it, so an accent fill on a child, such as the
    // track, is found as well.
    return platform::ui::dumpTree(*node).find("fill=" + accent) != std::string::npos;
}

// Base of most fixtures below. Each test gets a new SettingsDesk, and a value carries over from
// one launch to the next through desk.relaunch() within the same test.
class SettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.app().ready()) << "the recognition worker never said it was ready";
    }

    // Opens Settings from the status menu, which shows home, and goes to `page` through its rail
    // entry.
    void openPage(V4Page page) {
        // A fatal assertion in a helper returns from the helper alone and the test would run on.
        // Callers therefore wrap openPage and the helpers built on it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(desk.openFromStatusMenu());
        // Home is checked before the rail is used, so a window that reopened on its last page
        // would be noticed here.
        ASSERT_EQ(PrefsWindow::shared().v4State().page(), V4Page::home);
        ASSERT_TRUE(desk.showPage(page)) << desk.window().dump();
    }
    void openDictationPage() { openPage(V4Page::dictation); }

    std::optional<bool> switchOn(std::string_view identifier) { return switchShowsOn(desk, identifier); }

    // Closes the window and puts the person's caret back into the editor.
    void backToTheEditor() {
        // The order counts: the window closes, the click puts the caret at offset 0, and the log
        // is marked last, so log() afterwards leaves out what the closing and the click wrote.
        desk.closeWindow();
        ASSERT_TRUE(desk.app().scenario.click(desk.app().editor(), 0));
        desk.app().markLog();
    }

    std::string log() const { return desk.app().logTextSinceMark(); }

    SettingsDesk desk;
};

// The empty subclass adds no behaviour; it gives these tests a suite name of their own while
// sharing the fixture. The same holds for the other empty subclasses below.
class SettingsDictationModeEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsDictationModeEndToEndTest,
       PressToToggleIsStoredShownAfterARelaunchAndDictatesBetweenTwoPresses) {
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_TRUE(desk.clickText(V4Text::localized("Press to toggle"))) << desk.window().dump();
    // The fallback differs from the expected value, so a key missing from the file fails the
    // check. The other reads of the defaults file follow the same rule: true is passed where false
    // is expected, and false where true is.
    EXPECT_EQ(desk.defaultsFile().value(DictationInputMode::defaultsKey, ""), "toggle");

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    // The two modes have different hints. Finding this one and missing the hold hint shows that
    // the page read the stored mode after the launch and did not fall back to holding.
    const std::string toggleHint =
        V4Text::localized("Hold until you finish speaking, or press and release; Enter finishes and sends");
    EXPECT_NE(desk.window().findText(toggleHint), nullptr) << "the page reads the toggle back\n"
                                                           << desk.window().dump();
    EXPECT_EQ(desk.window().findText(V4Text::localized("Speak while holding the key")), nullptr);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());

    const std::string said = "Привет world 2025";
    // Taken after the relaunch, so it refers to the app that is now running.
    auto& app = desk.app();
    app.press(said);
    app.clock.advance(0.1);
    // The key comes up after 0.1 seconds, a short press. In toggle mode that leaves the dictation
    // open, so the speech below is heard with no key held.
    app.scenario.hold("rightcmd", false);
    ASSERT_TRUE(app.speakToTheEnd()) << log();
    EXPECT_TRUE(app.logSinceMarkStarting(DictationDesk::completionLine).empty())
        << "the first release leaves the dictation running\n"
        << log();
    // The second press goes down here and release() brings the key up again and completes the
    // dictation, so the text is checked after this pair and not after the first.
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
    // One snapshot serves both checks, so the two switches are seen stored side by side and the
    // second click is known not to have undone the first.
    const auto stored = desk.defaultsFile();
    EXPECT_EQ(stored.value(DictationOutputFormat::noLeadingCapitalKey, false), true) << stored.dump();
    EXPECT_EQ(stored.value(DictationOutputFormat::noFinalPeriodKey, false), true) << stored.dump();

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    // Both switches work on the same phrase: "Привет world." loses its capital and its full stop
    // and becomes "привет world".
    ASSERT_TRUE(desk.app().dictate("Привет world.")) << log();
    EXPECT_EQ(desk.app().editorText(), "привет world") << log();

    // The switch came up on: one click turns it off.
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    // This click also tests how the switch came up. Had the page shown it off after the relaunch,
    // one click would have stored true instead of false.
    ASSERT_TRUE(desk.click("prefs-format-dictationNoFinalPeriod"));
    EXPECT_EQ(desk.defaultsFile().value(DictationOutputFormat::noFinalPeriodKey, true), false);
}

class SettingsShortcutEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsShortcutEndToEndTest,
       RightControlRecordedAsTheDictationKeyIsStoredShownAfterARelaunchAndDictates) {
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::keys));
    // Recording goes through the page's own key line; the tests below use the same helper for the
    // command key with a different identifier.
    ASSERT_TRUE(desk.recordKey("prefs-keys-dictation", "rightctrl")) << desk.window().dump();
    const auto stored = desk.defaultsFile();
    ASSERT_TRUE(stored.contains(HotkeyStore::dictationKey)) << stored.dump();
    EXPECT_EQ(stored.value("marlet.hotkeyCode", 0), 62) << "the right Control's key code";
    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::keys));
    // The check looks at the drawn key cap and not at the stored code, so a code that was saved
    // but not shown would fail here.
    const platform::ui::Node* keycap = desk.window().find("prefs-keys-dictation");
    ASSERT_NE(keycap, nullptr);
    EXPECT_NE(platform::ui::dumpTree(*keycap).find("⌃"), std::string::npos)
        << platform::ui::dumpTree(*keycap);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());

    // The former key is tried first. Right Command is held for one second, and two more seconds
    // pass so that a late start would still be logged; no pipeline may begin.
    auto& app = desk.app();
    app.scenario.hold("rightcmd", true);
    app.clock.advance(1.0);
    app.scenario.hold("rightcmd", false);
    app.clock.advance(2.0);
    EXPECT_TRUE(app.logSinceMarkStarting("Dictation pipeline: phase=begin").empty()) << log();
    // Marked again so that the log printed with a failure below covers the new key's dictation and
    // not the trial of the old one.
    app.markLog();
    ASSERT_TRUE(app.dictate("Привет world 2025", "rightctrl")) << log();
    EXPECT_EQ(app.editorText(), "Привет world 2025") << log();
}

// The status menu built at launch names each key as it is recorded, without a relaunch.
TEST_F(SettingsShortcutEndToEndTest, TheStatusMenuNamesEachRecordedKeyAtOnce) {
    // One recording to make: the identifier of the key line on the page, the key to press, and the
    // menu titles expected afterwards.
    struct Case {
        const char* line;
        const char* key;
        std::vector<std::string> rows; // that the menu then shows
    };
    // The cases build on each other within one launch. The second still expects the right ⌃
    // recorded by the first, while its own key changes the command from the right ⌥ to the left ⌥
    // in two separate rows.
    const std::vector<Case> cases{
        {"prefs-keys-dictation", "rightctrl", {"Marlet — правый ⌃ диктовка · правый ⌥ команда"}},
        {"prefs-keys-command",
         "option",
         {"Marlet — правый ⌃ диктовка · левый ⌥ команда", "AI-сервис и команды (левый ⌥)…"}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(openPage(V4Page::keys));
        ASSERT_TRUE(desk.recordKey(c.line, c.key)) << desk.window().dump();
        desk.closeWindow();
        // The titles are read again for each case, so they show the menu as it stands after that
        // recording.
        const std::vector<std::string> titles = desk.app().statusMenuTitles();
        for (const std::string& row : c.rows) {
            EXPECT_NE(std::ranges::find(titles, row), titles.end()) << c.key << " → " << row;
        }
    }
}

TEST_F(SettingsShortcutEndToEndTest, TheDictationKeyRecordedAsTheVoiceCommandKeyIsRefusedUnderItsName) {
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::keys));
    // The key has to belong to dictation first; the conflict below arises because the same key is
    // then offered for the command.
    ASSERT_TRUE(desk.recordKey("prefs-keys-dictation", "rightctrl"));
    const platform::ui::Node* command = desk.window().find("prefs-keys-command");
    ASSERT_NE(command, nullptr) << desk.window().dump();
    // The drawn subtree is kept as text, so the later comparison covers the whole key line and not
    // just one symbol.
    const std::string before = platform::ui::dumpTree(*command);
    // The snapshot is taken after the dictation key is stored. Comparing the whole file with it
    // later shows that the refused recording neither changed a key nor added one.
    const platform::Json stored = desk.defaultsFile();

    ASSERT_TRUE(desk.recordKey("prefs-keys-command", "rightctrl"));
    // The expected sentence is put together from the localized template and the localized name of
    // the dictation key, so it follows the app's language.
    const V4Text refusal =
        V4Text("Already used by %@").filled({Localization::string("prefs.keys.dictation", "Диктовка")});
    EXPECT_NE(desk.window().findText(refusal.resolved()), nullptr) << desk.window().dump();
    EXPECT_EQ(desk.defaultsFile(), stored) << "nothing is stored";
    // Escape ends the recording. Until then the line shows the refusal, so the old key cap can be
    // compared only after it.
    desk.app().scenario.press("escape");
    desk.app().clock.runUntilIdle();
    // The node is looked up again after the redraw; the pointer found earlier is not relied on.
    command = desk.window().find("prefs-keys-command");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(platform::ui::dumpTree(*command), before) << "the key cap keeps the old key";
}

TEST_F(SettingsShortcutEndToEndTest, CommandVAndRedoTriedAsTheVoiceCommandKeyAreRefusedAndPasteStillWorks) {
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::keys));
    const platform::Json stored = desk.defaultsFile();
    // The line is clicked once and both chords are then pressed in turn. Escape after the loop
    // closes the recording, so that cmd+v reaches the editor again later.
    ASSERT_TRUE(desk.click("prefs-keys-command"));
    for (const char* chord : {"cmd+v", "cmd+shift+z"}) {
        desk.app().scenario.press(chord);
        EXPECT_NE(desk.window().findText(V4Text("Apps use this shortcut for editing").resolved()), nullptr)
            << chord << "\n"
            << desk.window().dump();
        EXPECT_EQ(desk.defaultsFile(), stored) << chord << ": nothing is stored";
    }
    desk.app().scenario.press("escape");
    desk.app().clock.runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());

    // The clipboard is filled with known words, so the editor text shows that cmd+v still pastes.
    // The log check after it shows that the chord did not start a recording either.
    desk.app().scenario.copy("pasted words");
    desk.app().scenario.press("cmd+v");
    desk.app().clock.advance(1.0);
    EXPECT_EQ(desk.app().editorText(), "pasted words") << log();
    EXPECT_TRUE(desk.app().logSinceMarkStarting("=== recording start").empty()) << log();
}

class SettingsLiveTypingEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsLiveTypingEndToEndTest,
       LiveTypingOffIsStoredStreamsNothingAndTheFinalPassTypesAfterTheRelease) {
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    // Live typing starts out on in a new home, so the single click below is known to turn it off.
    ASSERT_EQ(switchOn("prefs-dictation-live-typing"), true) << desk.window().dump();
    ASSERT_TRUE(desk.click("prefs-dictation-live-typing"));
    EXPECT_EQ(desk.defaultsFile().value(NativePilot::enabledKey, true), false) << desk.defaultsFile().dump();

    desk.relaunch();
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    EXPECT_EQ(switchOn("prefs-dictation-live-typing"), false);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    auto& app = desk.app();
    app.press("Привет world 2025");
    ASSERT_TRUE(app.speakToTheEnd()) << log();
    // Checked when the speech is over but the key is still down: with live typing on, words would
    // already be in the editor. The empty hypothesis adds that nothing was recognized along the
    // way and merely left untyped.
    EXPECT_EQ(app.editorText(), "") << "nothing is typed while the key is held";
    EXPECT_EQ(app.latestHypothesis(), "") << "no live session streams the speech";
    ASSERT_TRUE(app.release()) << log();
    EXPECT_EQ(app.editorText(), "Привет world 2025") << log();
    // The text could have come by another path, so the log has to name the bridge as the one that
    // did the final pass.
    EXPECT_FALSE(app.logSinceMarkStarting("Dictation final pass goes to the bridge: ").empty()) << log();
}

TEST_F(SettingsLiveTypingEndToEndTest, TurnedOnWithoutTheStreamingModelItSpringsBackOffWithItsStatusLine) {
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    // The switch is turned off first, so that the next press is an attempt to turn it on while the
    // model is gone.
    ASSERT_TRUE(desk.click("prefs-dictation-live-typing"));
    ASSERT_EQ(switchOn("prefs-dictation-live-typing"), false);
    // remove returns true only if there was a file to delete, so the assertion also proves that
    // the model was in place before.
    ASSERT_TRUE(std::filesystem::remove(NativePilotAssets::modelURL()));
    // The download offer must be absent while the switch is merely off. Its appearance at the end
    // can then be put down to the refused press.
    ASSERT_EQ(desk.window().findText(V4Text::localized("Download")), nullptr);

    ASSERT_TRUE(desk.click("prefs-dictation-live-typing"));
    EXPECT_EQ(switchOn("prefs-dictation-live-typing"), false);
    // The stored value has to stay false as well; a switch that only looked off would otherwise
    // come up on at the next launch.
    EXPECT_EQ(desk.defaultsFile().value(NativePilot::enabledKey, true), false);
    EXPECT_NE(desk.window().findText(V4Text::localized("Download")), nullptr)
        << "the status line offers the missing model\n"
        << desk.window().dump();
}

class SettingsDuckingEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsDuckingEndToEndTest, LoweringTheVolumeIsStoredOnAfterARelaunchAndLowersItWhileTheKeyIsHeld) {
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    ASSERT_EQ(switchOn("prefs-dictation-ducking"), false) << desk.window().dump();
    ASSERT_TRUE(desk.click("prefs-dictation-ducking"));
    EXPECT_EQ(desk.defaultsFile().value(DictationAudioDuckingPreferences::enabledKey, false), true);

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openDictationPage());
    EXPECT_EQ(switchOn("prefs-dictation-ducking"), true);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());

    // Reads the speakers' volume anew at each call, so the same lambda serves before, during and
    // after the dictation.
    auto volume = [] {
        return platform::Audio::current()
            .objects()
            .device(platform::AudioDeviceDescription::builtInSpeakersUID)
            ->mainVolume->value;
    };
    // Measured after the relaunch and before the key goes down, so this is the level the app has
    // to bring back.
    const float before = volume();
    auto& app = desk.app();
    app.press("Привет world 2025");
    ASSERT_TRUE(app.speakToTheEnd()) << log();
    // The key is still held here, as release() comes next; after it the lowered level would
    // already be on its way back.
    EXPECT_LT(volume(), before) << log();
    ASSERT_TRUE(app.release()) << log();
    // The volume has to return to exactly the earlier number, not just near it. Up to five clock
    // seconds are allowed, since it need not be back the moment the dictation ends.
    ASSERT_TRUE(app.settle([&] { return volume() == before; }, 5)) << log();
}

class SettingsLayoutEndToEndTest : public SettingsEndToEndTest {
protected:
    // Types one key at a time and lets the app finish its work after each, so the keys arrive
    // separately as from a person. Each byte is taken as one label, so the text has to be ASCII.
    // The half second at the end leaves time for a correction.
    void typeOnUS(std::string_view labels) {
        auto& app = desk.app();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            app.desktop.inputEvents().typeKeys(labels.substr(i, 1));
            app.clock.runUntilIdle();
        }
        app.clock.advance(0.5);
    }
};

TEST_F(SettingsLayoutEndToEndTest, AutoFixOffLeavesTheWordOnAfterARelaunchFixesIt) {
    // Without the loaded words an unchanged "ghbdtn" would prove nothing, since the switcher could
    // not have recognized it even when on.
    ASSERT_TRUE(desk.app().settle([] { return LayoutSwitcher::shared().words().loaded(); }));
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::layout));
    ASSERT_EQ(switchOn("prefs-layout-enabled"), true) << desk.window().dump();
    ASSERT_TRUE(desk.click("prefs-layout-enabled"));
    EXPECT_EQ(desk.defaultsFile().value(LayoutSwitchSettings::enabledKey, true), false);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    // On the Russian layout the keys g, h, b, d, t, n give п, р, и, в, е, т, so this is "привет"
    // typed on the wrong layout. The space ends the word, and with the switch off it must stay as
    // typed.
    typeOnUS("ghbdtn ");
    EXPECT_EQ(desk.app().editorText(), "ghbdtn ") << log();

    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::layout));
    ASSERT_TRUE(desk.click("prefs-layout-enabled"));
    EXPECT_EQ(desk.defaultsFile().value(LayoutSwitchSettings::enabledKey, false), true);
    desk.relaunch();
    // The words are loaded anew after the launch, so the wait is needed a second time before the
    // fix can be expected.
    ASSERT_TRUE(desk.app().settle([] { return LayoutSwitcher::shared().words().loaded(); }));
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::layout));
    EXPECT_EQ(switchOn("prefs-layout-enabled"), true);
    ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    // The check below compares the whole editor text, so earlier text must not stand in front of
    // the new word.
    desk.app().clearEditor();
    typeOnUS("ghbdtn ");
    EXPECT_EQ(desk.app().editorText(), "привет ") << log();
}

class SettingsGeneralEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsGeneralEndToEndTest, EnglishIsStoredSpokenAtOnceByTheWindowAndTheMenuAndByTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::general));
    // The macro is a string literal that the compiler joins to "Marlet ", so the expected text
    // follows the build's version without an edit here.
    EXPECT_NE(desk.window().findText("Marlet " MARLET_PROJECT_VERSION), nullptr)
        << "the page names the version of the build\n"
        << desk.window().dump();
    ASSERT_TRUE(desk.pick("prefs-app-language", "English")) << desk.window().dump();
    EXPECT_EQ(desk.defaultsFile().value(AppLanguage::defaultsKey, ""), "en");
    // The launch told the view layer its language: the whole window, rail and page, speaks English at once.
    for (const char* text : {"App language", "Keyboard shortcuts", "General"}) {
        // The texts come from the rail as well as from the page, so a window that redrew only one
        // of them would fail.
        EXPECT_NE(desk.window().findText(text), nullptr) << text << "\n" << desk.window().dump();
    }
    // The Russian label must be gone too; finding the English one alone would not rule out that
    // both are drawn.
    EXPECT_EQ(desk.window().findText("Язык приложения"), nullptr);
    const std::vector<std::string> menu = desk.app().statusMenuTitles();
    EXPECT_NE(std::ranges::find(menu, "Settings…"), menu.end()) << "the status menu too";

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    // After the launch the menu entry is found by its English title, so this step already fails if
    // the stored language was not read.
    ASSERT_TRUE(desk.app().chooseInStatusMenu("Settings…"));
    ASSERT_TRUE(PrefsWindow::shared().isVisible());
    for (const char* title : {"Keyboard shortcuts", "Dictation", "Layout auto-fix", "General"}) {
        EXPECT_TRUE(desk.clickInRail(title)) << title << "\n" << desk.window().dump();
    }
}

TEST_F(SettingsGeneralEndToEndTest, OpenAtLoginRegistersTheAppAndAFailedRegistrationReadsBackOff) {
    auto& services = desk.app().desktop.launchServices();
    using Status = platform::LaunchServices::LoginItemStatus;
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::general));
    // The failure is set for the next change alone. The first click therefore meets a refusal and
    // the second, on the same switch, goes through.
    services.failNextLoginItemChange("not permitted");
    ASSERT_TRUE(desk.click("prefs-open-at-login")) << desk.window().dump();
    EXPECT_EQ(switchOn("prefs-open-at-login"), false) << "a refused registration reads back off";
    // The system's record is checked beside the switch: the two must agree after the refusal just
    // as they do after the success.
    EXPECT_NE(services.loginItemStatus(), Status::enabled);

    ASSERT_TRUE(desk.click("prefs-open-at-login"));
    EXPECT_EQ(switchOn("prefs-open-at-login"), true);
    EXPECT_EQ(services.loginItemStatus(), Status::enabled);
    desk.closeWindow();

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::general));
    EXPECT_EQ(switchOn("prefs-open-at-login"), true);
}

class SettingsMeetingsEndToEndTest : public SettingsEndToEndTest {
protected:
    // A transcribed meeting started `days` ago with both channels recorded.
    MeetingStore::Folder seedMeeting(const std::string& name, double days) {
        // The root folder is made first, because the app may not have created it yet when the test
        // writes its meetings.
        MeetingStore::ensureRoot();
        MeetingStore::Folder folder{MeetingStore::rootPath() / name};
        std::filesystem::create_directories(folder.url);
        // The start is counted back from the desk's clock at 86400 seconds a day, so 10 days gives
        // 864000 seconds. Using the real time would give the meeting a wrong age for the app.
        auto meta = MeetingStore::Meta::fresh(desk.app().clock.now() - days * 86400, std::nullopt);
        meta.transcribed = true;
        MeetingStore::writeMeta(meta, folder);
        // Both channels get 4096 zero bytes, so each recording is a file with some content and not
        // an empty one.
        for (const auto& audio : {folder.micURL(), folder.systemURL()}) {
            std::ofstream(audio, std::ios::binary) << std::string(4096, '\0');
        }
        std::ofstream(folder.transcriptURL()) << "# Встреча\n";
        return folder;
    }
};

TEST_F(SettingsMeetingsEndToEndTest, AfterSevenDaysIsStoredAndTheNextLaunchDeletesOnlyOlderAudio) {
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::meetings));
    ASSERT_TRUE(desk.pick("prefs-meeting-audio", V4Text::localized("after 7 days"))) << desk.window().dump();
    EXPECT_EQ(desk.defaultsFile().value(MeetingStore::audioDaysKey, 0), 7);
    // The meetings are seeded after the limit is stored and before the relaunch. With a limit of 7
    // days, the one from 10 days ago is past it and the one from 3 days ago is not.
    const auto old = seedMeeting("old", 10);
    const auto recent = seedMeeting("recent", 3);

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    EXPECT_FALSE(std::filesystem::exists(old.micURL())) << log();
    // Only audio falls under the limit: the old meeting loses its recording but keeps its
    // transcript.
    EXPECT_TRUE(std::filesystem::exists(old.transcriptURL()));
    EXPECT_TRUE(std::filesystem::exists(recent.micURL()));
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::meetings));
    EXPECT_NE(desk.window().findText(V4Text::localized("after 7 days")), nullptr) << desk.window().dump();
}

} // namespace

namespace {

class SettingsWaysInEndToEndTest : public SettingsEndToEndTest {};

TEST_F(SettingsWaysInEndToEndTest, BothWaysInShowHomeAndTheLastQuitLeavesNoChild) {
    ASSERT_NO_FATAL_FAILURE(openPage(V4Page::dictation));
    // The window is left on the Dictation page, so opening on home below shows that the panel does
    // not bring back the last page.
    desk.closeWindow();
    ASSERT_TRUE(desk.openFromQuickPanel()) << desk.app().logTextSinceMark();
    EXPECT_EQ(PrefsWindow::shared().v4State().page(), V4Page::home);
    EXPECT_NE(desk.window().find("settings-rail"), nullptr);

    desk.quit();
    // The worker ends on its own once told to; the quit does not wait for its exit.
    (void)marlet::testing::runMainUntil([] { return AppDesk::childProcesses().empty(); }, 10);
    // Comparing with an empty list, and not just asking whether it is empty, makes a failure print
    // the processes that are left.
    EXPECT_EQ(AppDesk::childProcesses(), std::vector<std::string>{});
}

} // namespace

namespace {

// Wrong types and values out of range, as another program or an old version left them.
const platform::Json badDefaults = {
    {"dictationAudioDuckingEnabled", "yes"},
    {"dictationMicInputLevelTargetPercent", 250},
    {"meetingAudioDays", 12},
    {"stayAwakeBatteryFloor", "low"},
    {"appearance", 7},
    {"dictation.inputMode", "sometimes"},
    {"presenceStyle", "middle"},
    {"quickMenu.hiddenSections", "clips"},
    {"recogLanguage", "xx"},
    {"marlet.hotkey.v2", platform::Json::array({"right", "command"})},
};

// Stands apart from the base fixture because its desk takes the bad values at construction, so
// they are in place before the app first launches.
class SettingsBadDefaultsEndToEndTest : public ::testing::Test {
protected:
    // The seeded keys as the file now holds them.
    platform::Json seededKeys() const {
        // Only the seeded keys are gathered, so others that a launch may write do not disturb the
        // comparison. A key that has vanished becomes null and so differs from its seeded value.
        platform::Json kept = platform::Json::object();
        const platform::Json stored = desk.defaultsFile();
        for (const auto& [key, value] : badDefaults.items()) {
            kept[key] = stored.contains(key) ? stored[key] : platform::Json();
        }
        return kept;
    }
    std::optional<bool> switchOn(std::string_view identifier) { return switchShowsOn(desk, identifier); }
    // A missing view gives an empty string, so a search in it finds nothing and the check fails
    // without a null being dereferenced.
    std::string subtree(std::string_view identifier) {
        const platform::ui::Node* node = desk.window().find(identifier);
        return node ? platform::ui::dumpTree(*node) : "";
    }

    SettingsDesk desk{badDefaults, false};
};

TEST_F(SettingsBadDefaultsEndToEndTest,
       EveryPageShowsTheOwnersReadingAndRewritesNothingUntilAControlChangesIt) {
    ASSERT_TRUE(desk.app().ready());
    ASSERT_EQ(seededKeys(), badDefaults) << "the launch rewrites none of them";
    ASSERT_TRUE(desk.openFromQuickPanel()) << desk.app().logTextSinceMark();
    EXPECT_EQ(PrefsWindow::shared().v4State().page(), V4Page::home);
    // The pages come from the rail's own list, so a page added there is visited without a change
    // here. Going through them gives each a chance to write back what it read.
    for (const auto& section : V4Nav::sections()) {
        for (const auto& entry : section.items) {
            EXPECT_TRUE(desk.showPage(entry.page)) << entry.en.resolved();
        }
    }

    ASSERT_TRUE(desk.showPage(V4Page::dictation));
    // The stored mode "sometimes" is no known mode and is read as holding the key.
    EXPECT_NE(desk.window().findText(V4Text::localized("Speak while holding the key")), nullptr)
        << "hold\n"
        << desk.window().dump();
    // The stored language "xx" is shown as the automatic choice.
    EXPECT_NE(subtree("prefs-dictation-language").find(V4Text::localized("Automatic")), std::string::npos)
        << subtree("prefs-dictation-language");
    const PrefsState& state = PrefsWindow::shared().state();
    // The string "yes" is not taken for true, so ducking reads off. The microphone level of 250
    // reads as 100.
    EXPECT_FALSE(state.audioDuckingOn.get());
    EXPECT_EQ(state.micInputLevelTarget.get(), 100);
    ASSERT_TRUE(desk.showPage(V4Page::keys));
    EXPECT_NE(subtree("prefs-keys-dictation").find("⌘"), std::string::npos)
        << subtree("prefs-keys-dictation");
    ASSERT_TRUE(desk.showPage(V4Page::meetings));
    // Twelve days is a number of the right type, so it is kept as it is and shown in words, even
    // though it was not picked on the page.
    EXPECT_NE(
        subtree("prefs-meeting-audio").find(V4Pages::argumentText(V4Text("after %@ days"), "12").resolved()),
        std::string::npos)
        << subtree("prefs-meeting-audio");
    ASSERT_TRUE(desk.showPage(V4Page::awake));
    // "low" is not a number, so the battery limit reads as switched on with a floor of 20.
    EXPECT_EQ(switchOn("prefs-stay-awake-battery"), true);
    EXPECT_EQ(state.stayAwakeFloor.get(), 20);
    ASSERT_TRUE(desk.showPage(V4Page::appearance));
    EXPECT_NE(subtree("appearance-style-light").find("marlet-light-native-dark"), std::string::npos)
        << "the style's picture, as the installed app draws it\n"
        << subtree("appearance-style-light");
    // The number 7 and the word "middle" name no known choice; they read as the system appearance
    // and the drop style.
    EXPECT_EQ(state.appearance.get(), AppAppearance::system);
    EXPECT_EQ(state.presence.get(), PresenceStyle::drop);
    // The hidden sections were stored as the bare string "clips" and not as a list. It is not read
    // as one entry, so even the clips section shows as visible.
    for (const char* section : {"cloudActions", "clips", "meetings"}) {
        EXPECT_EQ(switchOn(std::string("appearance-section-") + section), true) << section;
    }
    EXPECT_TRUE(state.quickMenuHidden.get().empty());

    desk.closeWindow();
    // The window is closed before the comparison, so a write made on closing would be caught as
    // well.
    EXPECT_EQ(seededKeys(), badDefaults) << "visiting the pages rewrites none of them";

    ASSERT_TRUE(desk.openFromQuickPanel());
    ASSERT_TRUE(desk.showPage(V4Page::dictation));
    const platform::Json before = desk.defaultsFile();
    ASSERT_TRUE(desk.click("prefs-dictation-ducking"));
    platform::Json after = desk.defaultsFile();
    EXPECT_EQ(after.value(DictationAudioDuckingPreferences::enabledKey, false), true);
    // The old value is put back into the copy of the new file. If the two files are then equal,
    // the click changed this key and nothing else, the other bad values included.
    after[std::string(DictationAudioDuckingPreferences::enabledKey)] =
        before[std::string(DictationAudioDuckingPreferences::enabledKey)];
    EXPECT_EQ(after, before) << "the first change writes its own key and no other";
}

} // namespace

namespace {

class SettingsTwoWindowsEndToEndTest : public SettingsLayoutEndToEndTest {
protected:
    // Runs the base set-up first, then leaves the window open on the Layout page with its switch
    // on. That open page is what the tests go behind when they turn the setting off elsewhere.
    void SetUp() override {
        SettingsLayoutEndToEndTest::SetUp();
        ASSERT_TRUE(desk.app().settle([] { return LayoutSwitcher::shared().words().loaded(); }));
        ASSERT_NO_FATAL_FAILURE(openPage(V4Page::layout));
        ASSERT_EQ(switchOn("prefs-layout-enabled"), true);
    }
    // One press on the page's switch, then the window opened again from the status menu and the
    // word typed into the editor.
    void pressThePageSwitchAndType() {
        // The switcher is already off when this is called, though the page was last seen showing
        // it on. The press has to leave it off; one that merely flipped the current value would
        // turn false into true.
        ASSERT_TRUE(desk.click("prefs-layout-enabled"));
        EXPECT_FALSE(LayoutSwitcher::shared().isEnabled());
        EXPECT_EQ(desk.defaultsFile().value(LayoutSwitchSettings::enabledKey, true), false);
        // The window is opened again so that the switch is drawn afresh, now in agreement with the
        // switcher and the file.
        desk.closeWindow();
        ASSERT_TRUE(desk.openFromStatusMenu());
        ASSERT_TRUE(desk.showPage(V4Page::layout));
        EXPECT_EQ(switchOn("prefs-layout-enabled"), false);
        ASSERT_NO_FATAL_FAILURE(backToTheEditor());
        // The word that auto-fix would turn into "привет" must stay as typed, which shows the
        // setting in the app's behaviour and not just in its stored value.
        typeOnUS("ghbdtn ");
        EXPECT_EQ(desk.app().editorText(), "ghbdtn ") << log();
    }
};

TEST_F(SettingsTwoWindowsEndToEndTest, TheStatusMenuTurnsItOffAndOnePressOnThePageLeavesItOff) {
    // The menu entry is found by its localized title, and choosing it acts on the switcher while
    // the settings window stays open.
    ASSERT_TRUE(desk.app().chooseInStatusMenu(Localization::string("menu.autoLayout", "Смена раскладки")));
    ASSERT_FALSE(LayoutSwitcher::shared().isEnabled());
    ASSERT_NO_FATAL_FAILURE(pressThePageSwitchAndType());
}

TEST_F(SettingsTwoWindowsEndToEndTest, TheQuickSettingsSwitchTurnsItOffAndOnePressOnThePageLeavesItOff) {
    ASSERT_TRUE(desk.clickInQuickSettings("details.autoLayout.switch"));
    ASSERT_FALSE(LayoutSwitcher::shared().isEnabled());
    // Quick settings must already have stored the change, so the same check after the page's press
    // is about keeping the value and not about writing it first.
    EXPECT_EQ(desk.defaultsFile().value(LayoutSwitchSettings::enabledKey, true), false);
    ASSERT_NO_FATAL_FAILURE(pressThePageSwitchAndType());
}

} // namespace

namespace {

class SettingsAccountEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk.ready()) << desk.auth().program().standardError(); }

    AccountDesk desk;
};

TEST_F(SettingsAccountEndToEndTest, WithAStoredSessionTheSignedInDialogsManageShowsTheAccountPage) {
    ASSERT_TRUE(desk.signIn()) << desk.window().dump();
    // The session has to be stored before this launch. The Keychain now holds back its answer, so
    // the app starts as if nobody were signed in.
    ASSERT_TRUE(desk.relaunchWithTheKeychainAsking());

    // Until the Keychain answers, the page offers the sign-in; the answer restores the stored session.
    ASSERT_TRUE(desk.openAccountPage());
    ASSERT_TRUE(desk.click("account-sign-in")) << desk.window().dump();
    ASSERT_NE(desk.window().find("settings-signin"), nullptr);
    // The Keychain is allowed only once the sign-in view is open, so the session comes back while
    // the person is already about to sign in.
    ASSERT_TRUE(desk.allowTheKeychain());
    // The answer is set up before the click, since that click brings up the dialog it is meant
    // for.
    desk.answerNextDialog("manage");
    ASSERT_TRUE(desk.click("signin-google"));

    EXPECT_NE(desk.lastDialog().find(AccountDesk::email), std::string::npos) << desk.lastDialog();
    EXPECT_NE(desk.lastDialog().find(Localization::string("prefs.account.manage", "Управлять аккаунтом ›")),
              std::string::npos);
    EXPECT_EQ(PrefsWindow::shared().v4State().page(), V4Page::account);
    // The sign-in view must be gone as well as the page being right, or the account would be shown
    // beneath an offer to sign in.
    EXPECT_EQ(desk.window().find("settings-signin"), nullptr);
    EXPECT_NE(desk.window().find("account-sign-out"), nullptr) << desk.window().dump();
    EXPECT_NE(desk.window().findText(AccountDesk::email), nullptr);
    EXPECT_TRUE(desk.app().desktop.webAuthentication().starts().empty()) << "no second sign-in";
}

} // namespace
