// The settings window's home page in the app launched on the dictation desk, with its real input
// tap and worker: its key line records a new dictation key in place (the old one dictating nothing
// meanwhile, the command key refused), the new key dictates and the old one no longer does; and
// with the microphone never asked and Accessibility missing, clicks on the line go through the
// permissions step by step before one records.
#include "common/OnboardingMilestones.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::DictationDesk;
namespace ui = platform::ui;
using Mic = platform::Permissions::MicrophoneStatus;

namespace {

// Clicks, holds keys and reads the log on one desk, with the settings window already open on its
// home page when each test body starts. The helpers run the manual clock until idle after each
// action, so a test can check the state on its next line. Time that must really pass, such as a
// key held for a second, is advanced by the tests themselves.
class HomeKeyLineEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
        PrefsWindow::shared().show(V4Page::home);
        desk.clock.runUntilIdle();
    }

    ui::HostingWindow& window() { return *PrefsWindow::shared().host(); }
    // The key line of the stage on show: the measuring copies' lines are hidden.
    ui::Node* keyLine() {
        // Layout comes first because the node's frame is used for aiming clicks, and a stage
        // change may have left it out of date.
        window().layoutIfNeeded();
        return ui::findShownByIdentifier(*window().graph().root(), "settings-home-key");
    }
    // Clicks 8 points in from the line's left edge at half its height: a frame at (20, 100) that
    // is 30 high is hit at (28, 115), then converted to screen coordinates. A failed assertion
    // here leaves only this helper, not the calling test.
    void clickTheLine() {
        ui::Node* line = keyLine();
        ASSERT_NE(line, nullptr) << window().dump();
        const ui::Rect f = line->frame();
        desk.desktop.inputEvents().click(window().screenPoint({f.minX() + 8, f.minY() + f.size.height / 2}));
        desk.clock.runUntilIdle();
    }
    // Joins the line's text nodes with single spaces, so the expected strings do not depend on how
    // the line is split into nodes.
    std::string lineReads() {
        std::string all;
        for (ui::Node* text :
             ui::findAll(*keyLine(), [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
            all += (all.empty() ? "" : " ") + text->blueprint().textContent(*text);
        }
        return all;
    }
    void hold(std::string_view key, bool down) {
        desk.scenario.hold(key, down);
        desk.clock.runUntilIdle();
    }
    bool recording() const { return V4ShortcutRecorderFocus::shared().owner().has_value(); }
    // Counts only what was logged after the last mark, so a test has to call markLog before the
    // keys it wants judged.
    std::vector<std::string> dictationLines() const {
        std::vector<std::string> lines;
        for (const auto& line : desk.logSinceMark()) {
            if (line.starts_with("=== recording start") || line.starts_with("Dictation pipeline:")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Activating the editor also takes the keyboard from the settings window, which is what ends a
    // recording in the guards test.
    void backToTheEditor() {
        desk.desktop.workspace().activate(desk.editor()->pid());
        desk.clock.runUntilIdle();
    }

    DictationDesk desk;
};

TEST_F(HomeKeyLineEndToEndTest, TheLineRecordsANewDictationKeyThatThenDictates) {
    desk.markLog();
    clickTheLine();
    ASSERT_TRUE(recording());
    EXPECT_TRUE(ShortcutRecorderSession::isActive());
    hold("rightcmd", true);
    // The key stays down for a full second before the log is read, giving a dictation time to
    // start if the key were still acted on.
    desk.clock.advance(1.0);
    EXPECT_TRUE(dictationLines().empty()) << "the dictation key is captured, not acted on\n"
                                          << desk.logTextSinceMark();
    hold("rightcmd", false);

    clickTheLine();
    // A refused key leaves the recording open, so the left Option below is tried without another
    // click.
    hold("rightoption", true);
    hold("rightoption", false);
    EXPECT_EQ(lineReads(), "Already used by Voice commands · Esc to cancel");
    EXPECT_TRUE(recording());
    hold("option", true);
    hold("option", false);
    EXPECT_FALSE(recording());
    EXPECT_EQ(dictationHotkeyBinding().binding, ShortcutBinding::modifierOnly(platform::KeyCode::option));
    // The binding above could be right in memory alone; this shows that the choice was also
    // stored.
    EXPECT_TRUE(platform::Defaults::standard().object(HotkeyStore::dictationKey).has_value());
    EXPECT_FALSE(desk.logSinceMarkStarting("dictation shortcut -> ").empty());
    EXPECT_EQ(lineReads(), "left Option · Change");

    // Dictated text is expected in the editor, so it has to be the active app again before the new
    // key is held.
    backToTheEditor();
    desk.markLog();
    ASSERT_TRUE(desk.dictate("Привет world 2025", "option")) << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), "Привет world 2025");
    desk.clearEditor();
    // Without a new mark, the successful dictation above would leave its own lines in the log and
    // fail the emptiness check below.
    desk.markLog();
    hold("rightcmd", true);
    desk.clock.advance(1.0);
    hold("rightcmd", false);
    // One more second after the release catches a line that would be logged only once the key is
    // up.
    desk.clock.advance(1.0);
    EXPECT_TRUE(dictationLines().empty()) << "the old key no longer dictates\n" << desk.logTextSinceMark();
}

// Suites of their own, so that each stays well inside the time a test program has under
// ThreadSanitizer.
class HomeKeyLineGuardsEndToEndTest : public HomeKeyLineEndToEndTest {};
class HomeKeyLinePermissionsEndToEndTest : public HomeKeyLineEndToEndTest {};

TEST_F(HomeKeyLineGuardsEndToEndTest, EscapeAnotherAppOrAnotherStageEndTheRecordingWithNothingStored) {
    // Kept for comparison at the end, so the test holds whatever key is bound at the start.
    const std::optional<ShortcutBinding> before = dictationHotkeyBinding().binding;
    clickTheLine();
    ASSERT_TRUE(recording());
    desk.desktop.inputEvents().tapKey(platform::KeyCode::escape);
    desk.clock.runUntilIdle();
    EXPECT_FALSE(recording());

    clickTheLine();
    ASSERT_TRUE(recording());
    backToTheEditor();
    EXPECT_FALSE(recording()) << "the window gave up the keyboard";

    // The editor is in front after the previous step, so the window is shown again before its line
    // can be clicked.
    PrefsWindow::shared().show(V4Page::home);
    desk.clock.runUntilIdle();
    clickTheLine();
    ASSERT_TRUE(recording());
    // The stage is switched through the window's state, not by a click, so only the line's
    // disappearance can end the recording.
    PrefsWindow::shared().v4State().homeFeature.set(V4HomeFeature::meetings);
    desk.clock.runUntilIdle();
    EXPECT_FALSE(recording()) << "the line went with its stage";
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    EXPECT_EQ(dictationHotkeyBinding().binding, before);

    backToTheEditor();
    // A recorder session still holding the keys would keep this dictation from starting.
    ASSERT_TRUE(desk.dictate("Привет world 2025")) << "the global shortcuts are back\n"
                                                   << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), "Привет world 2025");
}

TEST_F(HomeKeyLinePermissionsEndToEndTest, ClicksGoThroughTheMissingPermissionsBeforeOneRecords) {
    auto& permissions = desk.desktop.permissions();
    // The permissions change after the page is already on show, so the line has to go by their
    // state at the time of the click.
    permissions.setMicrophoneStatus(Mic::notDetermined);
    permissions.setMicrophoneAnswer(true);
    permissions.setAccessibilityTrusted(false);
    desk.markLog();

    clickTheLine();
    EXPECT_EQ(permissions.microphoneRequests(), 1);
    EXPECT_FALSE(recording());
    // The Accessibility prompt is not expected at once: it is counted after the clock has moved on
    // from the microphone's answer.
    desk.clock.advance(0.31);
    EXPECT_EQ(permissions.accessibilityPrompts(), 1) << "the Accessibility prompt follows the grant";
    EXPECT_EQ(platform::Defaults::standard().boolValue(OnboardingMilestones::accessibilityPromptedKey), true);

    // With the prompt already used, this click opens the Accessibility pane of the system settings
    // and still records nothing.
    clickTheLine();
    EXPECT_FALSE(recording());
    const std::vector<std::string> opened = desk.desktop.workspace().openedURLs();
    // Stops the test on an empty list, where calling back() would be undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

    // The grant alone is enough: the next click records without the window being reopened.
    permissions.setAccessibilityTrusted(true);
    clickTheLine();
    EXPECT_TRUE(recording());
}

} // namespace
