#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The count of real keyboard and mouse input. Work that acts on another application's field some
// time after deciding to compares counter values taken before and after. A live dictation holds a
// token of a second counter from its key press on; any physical input other than letting go of the
// dictation shortcut revokes it and records why. The tap thread reports events; the main thread asks.
class PolishPhysicalInputEpoch {
public:
    struct Revocation {
        std::int64_t token = 0;
        std::string reason;
        double uptime = 0;
    };

    static PolishPhysicalInputEpoch& shared();
    static std::string_view reason(platform::EventType type);

    std::int64_t value() const;
    // None unless the keyboard tap, the click tap and the tap heartbeat are all well: then physical
    // input is not being observed, and callers give up rather than act blind.
    std::optional<std::int64_t> valueIfObserved(bool tapEnabled, bool clickTapEnabled, bool healthy) const;

    // Every event the tap sees; own events carry the app's marker and never count as input.
    void noteTapEvent(platform::EventType type, bool isOwnEvent, std::int64_t keyCode, std::uint64_t flags);
    // One event with a reason, such as "observer-reset" and "observer-off" from the tap owner.
    void noteInput(std::string_view reason);

    std::int64_t beginDictation(const std::optional<ShortcutBinding>& shortcut);
    bool isCurrent(std::int64_t token) const;
    void closeDictationIfCurrent(std::int64_t token);
    std::optional<Revocation> revocation(std::int64_t token) const;

private:
    void countLocked(std::string_view reason);
    void revokeAndEndLocked(std::string_view reason);
    void endDictationLocked();
    bool isExpectedReleaseLocked(std::int64_t keyCode, std::uint64_t flags) const;

    mutable std::mutex lock_;
    std::int64_t value_ = 0;
    std::int64_t dictationValue_ = 0;
    std::optional<ShortcutBinding> dictationShortcut_;
    std::uint64_t remainingReleaseModifiers_ = 0;
    std::optional<std::int64_t> liveDictationToken_;
    std::optional<Revocation> dictationRevocation_;
};

} // namespace marlet
