#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// Another running copy of the app as one scan saw it.
struct RuntimePeerObservation {
    std::int32_t processID = 0;
    std::string bundleIdentifier;
    std::string displayName;
    bool ownsEnabledKeyTap = false;
    bool operator==(const RuntimePeerObservation&) const = default;
};

// Finds the running copies of the app that own an enabled key tap, from the system's list of event
// taps and the running applications.
namespace RuntimePeerScanner {

// Processes owning an enabled tap that listens to key down, key up or flags changed.
std::set<std::int32_t> keyTapOwnerProcessIDs();
// The other copies (of a known identity, not terminated) that own such a tap.
std::vector<RuntimePeerObservation> scan(std::int32_t excluding);

} // namespace RuntimePeerScanner
} // namespace marlet
