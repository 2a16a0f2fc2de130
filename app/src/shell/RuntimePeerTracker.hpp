#pragma once

#include "shell/RuntimePeerScanner.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// The peers seen so far and not yet terminated. A peer stays tracked until its process ends, also
// after it stops owning a tap.
struct RuntimePeerTracker {
    std::map<std::int32_t, RuntimePeerObservation> peers;

    RuntimePeerTracker() = default;
    explicit RuntimePeerTracker(const std::vector<RuntimePeerObservation>& observations);

    // Keeps the observations of a copy of the app that owns an enabled key tap; returns the process
    // ids that were not tracked before.
    std::set<std::int32_t> observe(const std::vector<RuntimePeerObservation>& observations);
    bool remove(std::int32_t processID);
    std::vector<std::string> displayNames() const;
    std::set<std::int32_t> processIDs() const;
};

} // namespace marlet
