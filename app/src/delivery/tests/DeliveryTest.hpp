#pragma once

#include "accessibility/FocusSnapshot.hpp"
#include "delivery/Paste.hpp"
#include "platform/desktop/InputEvents.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// The stand-in text editor in front, the keyboard events that reach applications recorded, and a
// delivery run to its end on the manual clock.
class DeliveryTest : public AppTest {
protected:
    DeliveryTest() {
        FocusSnapshot::shared().startObserving(); // as the app does at launch
        monitor = desktop.inputEvents().addGlobalMonitor(
            platform::eventMaskBit(platform::EventType::keyDown) |
                platform::eventMaskBit(platform::EventType::keyUp),
            [this](const platform::Event& event) { received.push_back(event); });
    }
    ~DeliveryTest() override { desktop.inputEvents().removeGlobalMonitor(monitor); }

    // The editor's field holds `value` with the caret at `caret` (UTF-16), the end when none.
    Editor editorWith(const std::string& value, std::optional<std::int64_t> caret = std::nullopt) {
        Editor editor = launchEditor("com.example.Editor", "Editor",
                                     platform::TextField::make({.multiline = true, .value = value}));
        const auto at = caret.value_or(static_cast<std::int64_t>(platform::Text::utf16Length(value)));
        modify(editor, [&](platform::TextField& field) { field.select({at, 0}); });
        clock.runUntilIdle(); // the app learns which application is in front
        return editor;
    }

    // Delivers the text as a dictation and answers the completion once the clock ran on.
    std::optional<bool> deliver(const std::string& text, TextWriteOrigin origin = TextWriteOrigin::dictation,
                                bool allowLineBreakOnly = false, Paste::Check canPaste = {}) {
        std::optional<bool> completed;
        int calls = 0;
        Paste::pasteText(text, origin, allowLineBreakOnly, std::move(canPaste), [&](bool delivered) {
            completed = delivered;
            ++calls;
        });
        clock.advance(0.5);
        EXPECT_LE(calls, 1) << "the completion is called once";
        return completed;
    }

    std::vector<platform::Event> received;
    platform::InputEvents::MonitorToken monitor = 0;
};

} // namespace marlet::testing
