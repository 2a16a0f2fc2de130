/*
 * Maps process ids to their latest observation. observe() adds and refreshes entries but never
 * drops one, so a peer absent from a scan stays until remove() is called with its id.
 */
#include "shell/RuntimePeerTracker.hpp"

#include "common/AppIdentity.hpp"

namespace marlet {

// Takes the observations as given, without the checks in observe(); if an id occurs twice, emplace
// keeps the first.
RuntimePeerTracker::RuntimePeerTracker(const std::vector<RuntimePeerObservation>& observations) {
    for (const auto& observation : observations) {
        peers.emplace(observation.processID, observation);
    }
}

std::set<std::int32_t> RuntimePeerTracker::observe(const std::vector<RuntimePeerObservation>& observations) {
    std::set<std::int32_t> appeared;
    for (const auto& observation : observations) {
        if (!observation.ownsEnabledKeyTap ||
            !AppIdentity::isKnownBundleIdentifier(observation.bundleIdentifier)) {
            continue;
        }
        // This must be asked before the entry is stored. With 500 tracked, observing 500 and 600
        // returns only 600, while the details of both are replaced.
        if (!peers.contains(observation.processID)) {
            appeared.insert(observation.processID);
        }
        peers.insert_or_assign(observation.processID, observation);
    }
    return appeared;
}

bool RuntimePeerTracker::remove(std::int32_t processID) {
    return peers.erase(processID) > 0;
}

// Names come in order of process id and may repeat; menuTitle() sorts and merges them.
std::vector<std::string> RuntimePeerTracker::displayNames() const {
    std::vector<std::string> names;
    for (const auto& [processID, peer] : peers) {
        names.push_back(peer.displayName);
    }
    return names;
}

std::set<std::int32_t> RuntimePeerTracker::processIDs() const {
    std::set<std::int32_t> ids;
    for (const auto& [processID, peer] : peers) {
        ids.insert(processID);
    }
    return ids;
}

} // namespace marlet
