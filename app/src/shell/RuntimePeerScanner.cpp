/*
 * Joins two system snapshots: the process ids that own a key tap are collected first, then the
 * running applications are filtered against them. Nothing is kept between calls; comparing one
 * scan with the next is left to the tracker.
 */
#include "shell/RuntimePeerScanner.hpp"

#include "common/AppIdentity.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {
namespace {

constexpr platform::EventMask keyEvents = platform::eventMaskBit(platform::EventType::keyDown) |
                                          platform::eventMaskBit(platform::EventType::keyUp) |
                                          platform::eventMaskBit(platform::EventType::flagsChanged);

} // namespace

std::set<std::int32_t> RuntimePeerScanner::keyTapOwnerProcessIDs() {
    std::set<std::int32_t> owners;
    auto taps = platform::Desktop::current().inputEvents().tapList();
    // An unavailable tap list counts as no owners. scan() then returns nothing, which does not
    // remove peers the tracker already holds.
    if (!taps) {
        return owners;
    }
    for (const auto& tap : *taps) {
        // One shared bit is enough: a tap for key down and mouse events qualifies, a tap for mouse
        // events alone does not.
        if (tap.enabled && (tap.eventsOfInterest & keyEvents) != 0) {
            owners.insert(tap.tappingProcess);
        }
    }
    return owners;
}

std::vector<RuntimePeerObservation> RuntimePeerScanner::scan(std::int32_t excluding) {
    std::vector<RuntimePeerObservation> observations;
    const auto owners = keyTapOwnerProcessIDs();
    if (owners.empty()) {
        return observations;
    }
    for (const auto& app : platform::Desktop::current().workspace().runningApplications()) {
        // The identity check comes before the dereference of bundleIdentifier below, which needs
        // the optional to hold a value.
        if (app.pid == excluding || app.isTerminated || !owners.contains(app.pid) ||
            !AppIdentity::isKnownBundleIdentifier(app.bundleIdentifier)) {
            continue;
        }
        // The last field can be the constant true, since only owners of an enabled key tap get
        // this far.
        observations.push_back(
            RuntimePeerObservation{app.pid, *app.bundleIdentifier,
                                   app.localizedName.value_or(std::string(AppIdentity::productName)), true});
    }
    return observations;
}

} // namespace marlet
