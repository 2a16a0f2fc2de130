/*
 * Turns the outcome of a raise into log text, with levels shown as whole percentages and the
 * connection type as the microphone's name.
 */
#include "audio/MicInputLevelOutcome.hpp"

#include <cstdio>

namespace marlet {
namespace {

// Rounds to a whole percent: 0.9f is slightly below 0.9 but still prints "90%". An absent level
// prints "?".
std::string percent(std::optional<float> level) {
    if (!level) {
        return "?";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(*level) * 100);
    return text;
}

} // namespace

std::optional<std::string> MicInputLevelOutcome::logLine(MicInputKind inputKind) const {
    const std::string name(MicInputKinds::rawValue(inputKind));
    switch (kind) {
    case Kind::alreadyHigh:
    case Kind::deviceMissing:
        return std::nullopt;
    case Kind::raised:
        return "microphone: input level " + percent(from) + " -> " + percent(to) + " before dictation (" +
               name + ")";
    // `to` is the level read back, not the target, so a failed read gives "40% -> ?".
    case Kind::refused:
        return "microphone: input level " + percent(from) + " -> " + percent(to) + " before dictation (" +
               name + ") (the system did not accept the value)";
    case Kind::unsupported:
        return "microphone: " + name + " has no adjustable input level";
    case Kind::unreadable:
        break;
    }
    return "microphone: " + name + " input level does not read back - left as it is";
}

} // namespace marlet
