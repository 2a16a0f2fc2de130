#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace marlet {

// The chord key whose key-down a hotkey consumed: its repeats are consumed too, and its key-up is
// swallowed on the tap thread, which then posts the hotkey's release. Any thread.
class PendingHotkeyRelease {
public:
    enum class Kind { dictation, command, polish, none };

    static PendingHotkeyRelease& shared();

    void record(std::int64_t keyCode, Kind kind);
    // Whether that key's key-down was consumed and its key-up has not come yet.
    bool holds(std::int64_t keyCode) const;
    // The key-up of that key: clears the record and answers its kind; none for any other key.
    std::optional<Kind> takeRelease(std::int64_t keyCode);

private:
    mutable std::mutex lock_;
    std::int64_t keyCode_ = 0;
    Kind kind_ = Kind::none;
};

} // namespace marlet
