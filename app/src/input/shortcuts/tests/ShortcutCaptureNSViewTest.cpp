/*
 * Drives the shortcut capture view with simulated key presses and checks what the recorder makes
 * of them. The desktop hands its events to the application's handler, which passes them to the
 * view; the view reports captures to the recorder state, and a binding the state returns is added
 * to the commits. Cancelling and clearing bypass the state and are only counted. Events are
 * delivered when the clock runs, so a test that presses keys directly must run it before looking
 * at the results.
 */
#include "input/shortcuts/ShortcutCaptureNSView.hpp"

#include "input/shortcuts/ShortcutRecorderState.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
namespace EventFlags = platform::EventFlags;
using platform::EventType;
using B = ShortcutBinding;

namespace {

// The app frontmost with an open recorder whose capture view gets the app's key events, as the
// recorder popover wires it.
class ShortcutCaptureNSViewTest : public marlet::testing::DesktopTest {
protected:
    ShortcutCaptureNSViewTest() {
        desktop.application().activate();
        clock.runUntilIdle();
        view.onEvent = [this](const ShortcutCaptureEvent& event) {
            // An empty result means that nothing is to be saved yet: the key was refused or is
            // still held, and the state keeps the refusal or the text heard so far. The empty list
            // leaves out conflicts with other shortcuts.
            if (auto binding = state.apply(event, {})) {
                commits.push_back(*binding);
            }
        };
        view.onCancel = [this] { ++cancels; };
        view.onClear = [this] { ++clears; };
        desktop.application().setEventHandler([this](const platform::Event& event) {
            if (event.type == EventType::keyDown) {
                view.keyDown(event);
            } else if (event.type == EventType::keyUp) {
                view.keyUp(event);
            } else if (event.type == EventType::flagsChanged) {
                view.flagsChanged(event);
            }
        });
    }

    ShortcutCaptureNSView view;
    ShortcutRecorderState state;
    std::vector<B> commits;
    int cancels = 0;
    int clears = 0;
};

} // namespace

TEST_F(ShortcutCaptureNSViewTest, TheCapturedLabelIsWhatTheSelectedLayoutTypes) {
    tapKey(2, EventFlags::control | EventFlags::option);
    ASSERT_EQ(commits.size(), 1u);
    // Equality ignores the captured label, so the label is checked on its own in the next line.
    EXPECT_EQ(commits[0], B::make(2, EventFlags::control | EventFlags::option, B::Kind::key, std::nullopt));
    EXPECT_EQ(commits[0].capturedKeyLabel, "d");
    EXPECT_EQ(B::displayLabel(commits[0]), "Option + Control + D");

    ASSERT_EQ(desktop.inputSources().select(platform::InputSources::russianID),
              platform::InputSources::noError);
    // Lets the layout switch settle before the same key is tapped again. Key 2 then types "в"
    // instead of "d", while its code stays the same.
    clock.runUntilIdle();
    tapKey(2, EventFlags::control | EventFlags::option);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].capturedKeyLabel, "в");
    EXPECT_EQ(B::label(commits[1]), "⌃⌥ В");
    EXPECT_EQ(B::displayLabel(commits[1]), "Option + Control + В");
}

TEST_F(ShortcutCaptureNSViewTest, ALoneModifierPressedAndReleasedOnTheKeyboard) {
    desktop.inputEvents().pressKey(platform::KeyCode::rightCommand);
    clock.runUntilIdle();
    // While the key is held, the modifier is only shown and marked to be saved on release, since
    // another key could still follow and make it a chord. The commit is checked after the release.
    EXPECT_EQ(state.heardText(), "правый Command");
    EXPECT_TRUE(state.savesOnRelease);
    desktop.inputEvents().releaseKey(platform::KeyCode::rightCommand);
    clock.runUntilIdle();
    EXPECT_EQ(commits, std::vector{*B::modifierOnly(54)});
}

TEST_F(ShortcutCaptureNSViewTest, EscapeAndDelete) {
    struct Row {
        const char* name;
        bool allowsOff;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        int cancels, clears, commits;
        std::optional<ShortcutRecorderRefusal::Kind> refusal;
    };
    using R = ShortcutRecorderRefusal::Kind;
    // Escape and the two Delete keys have their special meaning only when pressed without
    // modifiers. With a modifier they are judged like other keys: Command+Escape is saved, and
    // Shift+Delete is refused because Shift alone is not enough. Where off is not allowed, a bare
    // Delete is also just a key and is refused.
    const Row rows[] = {
        {"Escape cancels", false, 53, 0, 1, 0, 0, std::nullopt},
        {"Command+Escape is a shortcut", false, 53, EventFlags::command, 0, 0, 1, std::nullopt},
        {"Delete clears when off is allowed", true, 51, 0, 0, 1, 0, std::nullopt},
        {"Forward Delete clears when off is allowed", true, 117, 0, 0, 1, 0, std::nullopt},
        {"Delete is a key otherwise", false, 51, 0, 0, 0, 0, R::needsModifier},
        {"Shift+Delete is a key", true, 51, EventFlags::shift, 0, 0, 0, R::needsModifier},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the refusal, commits and counts of the row before must be
        // cleared first.
        state = {};
        commits.clear();
        cancels = clears = 0;
        view.allowsOff = row.allowsOff;
        tapKey(row.keyCode, row.modifiers);
        EXPECT_EQ(cancels, row.cancels);
        EXPECT_EQ(clears, row.clears);
        EXPECT_EQ(static_cast<int>(commits.size()), row.commits);
        EXPECT_EQ(state.refusal ? std::optional(state.refusal->kind) : std::nullopt, row.refusal);
    }
}

TEST_F(ShortcutCaptureNSViewTest, RepeatsAndCapsLockMakeNoEventsAndResigningCancels) {
    // The bare key is refused for want of a modifier. The repeat and Caps Lock that follow must
    // leave that refusal standing, and Caps Lock must not be counted as a held modifier.
    desktop.inputEvents().pressKey(2);
    desktop.inputEvents().repeatKey(2);
    desktop.inputEvents().pressKey(platform::KeyCode::capsLock);
    desktop.inputEvents().releaseKey(platform::KeyCode::capsLock);
    clock.runUntilIdle();
    EXPECT_EQ(state.refusal, ShortcutRecorderRefusal(ShortcutRecorderRefusal::Kind::needsModifier));
    EXPECT_TRUE(view.gesture.modifiersDown.empty());

    // Option is left held so that a capture is under way when the view resigns. Resigning must
    // then cancel once and return the gesture to its initial shape, or the held modifier would
    // carry over into the next capture.
    desktop.inputEvents().pressKey(platform::KeyCode::option);
    clock.runUntilIdle();
    view.resign();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(view.gesture.shape, ShortcutCaptureGesture{}.shape);
    EXPECT_TRUE(view.gesture.modifiersDown.empty());
}
