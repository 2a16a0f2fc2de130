#pragma once

#include "input/shortcuts/ShortcutCaptureEvent.hpp"
#include "input/shortcuts/ShortcutRecorderState.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/View.hpp"
#include "settings/keys/V4KeyRecorder.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The invisible view that holds the keyboard while its recorder listens: it judges every capture
// event by itself, writes the refusal or the held keys into its owner's texts, hands an accepted
// shortcut to the recorder's owner and then ends the recording.
struct V4KeyCapture {
    // What one capture event comes to: a refusal to show, the modifiers held so far, or the end.
    struct Verdict {
        std::optional<std::string> problem;
        std::optional<std::string> held;
        bool done = false;

        // Calls the recorder's `pick` when the event completes an accepted shortcut.
        static Verdict make(const ShortcutCaptureEvent& event, const V4KeyRecorder& recorder);
        bool operator==(const Verdict&) const = default;
    };

    V4KeyRecorder recorder;
    ui::Binding<std::optional<std::string>> problem;
    ui::Binding<std::optional<std::string>> held;
    std::function<void()> done;

    // The refusal in the interface language.
    static std::string refusalMessage(const ShortcutRecorderRefusal& refusal);

    void apply(const ShortcutCaptureEvent& event) const;
    // Delete or Forward Delete alone: turns the shortcut off where that is allowed, and ends.
    void clear() const;

    ui::View body() const;
};

} // namespace marlet
