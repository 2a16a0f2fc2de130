#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <mutex>
#include <optional>

namespace marlet {

// Capture of the microphone from the dictation key's press on, started on the tap thread before the
// main thread has decided; the recorder claims it or it is dropped.
class EarlyCapture {
public:
    // A key that may start a capture: its code, its modifier mask, and modifiers that refuse it.
    struct Key {
        std::int64_t code = 0;
        std::uint64_t mask = 0;
        std::uint64_t refuse = 0;
        bool operator==(const Key&) const = default;
    };
    // The keys early capture watches; both none switches it off.
    struct Gate {
        std::optional<Key> dictation;
        std::optional<Key> command;
        bool operator==(const Gate&) const = default;
    };

    static EarlyCapture& shared();

    // Installs the keys for the tap thread.
    void setKeys(Gate gate);
    Gate keys() const;

    // Tap thread: a keyboard event; a matching modifier change starts capture.
    void handleKey(platform::EventType type, std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent,
                   platform::Date arrival);
    // Main thread: cancels a capture started for the press of that arrival that nobody claimed.
    void dropUnclaimed(platform::Date arrival);

private:
    mutable std::mutex lock_;
    Gate gate_;
};

} // namespace marlet
