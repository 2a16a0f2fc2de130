#pragma once

#include "layout/SwitchChords.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace marlet {

// The system's input-source switch chords, read off the main thread and kept for a minute, so the
// intake can tell a chord that switches the source from any other. Main thread, but for the read.
class LayoutSwitchChords {
public:
    using SwitchChord = LayoutSwitcherRecords::SwitchChord;
    using SymbolicHotKeysRead = LayoutSwitcherRecords::SymbolicHotKeysRead;

    static SymbolicHotKeysRead readSymbolicHotKeys();
    static std::set<SwitchChord> switchChords(const SymbolicHotKeysRead& read);

    // Starts a read unless one is under way.
    void prefetch();
    // From the chords last read; a stale answer still answers while a fresh read is under way.
    bool isSwitchChord(std::int64_t keyCode, std::uint64_t flags);

private:
    void scheduleRead();

    platform::DispatchQueue queue_{"marlet.layout.switch-chords", platform::QualityOfService::utility};
    std::optional<std::set<SwitchChord>> chords_;
    double readAt_ = -std::numeric_limits<double>::infinity();
    bool readInFlight_ = false;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
