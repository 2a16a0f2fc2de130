#pragma once

#include "audio/MicInputKind.hpp"

#include <optional>
#include <string>

namespace marlet {

// The result of one raise of a microphone's input level.
struct MicInputLevelOutcome {
    enum class Kind {
        alreadyHigh,   // `from`: the level, already within the tolerance of the target or above it
        raised,        // `from` -> `to`, read back at the target
        refused,       // `from` -> `to` (the read-back, may be absent): the system did not take it
        deviceMissing, // no device for the microphone
        unsupported,   // no element has a settable input volume
        unreadable,    // no element's input volume reads
    };

    Kind kind = Kind::deviceMissing;
    std::optional<float> from;
    std::optional<float> to;

    static MicInputLevelOutcome alreadyHigh(float level) { return {Kind::alreadyHigh, level, std::nullopt}; }
    static MicInputLevelOutcome raised(float from, float to) { return {Kind::raised, from, to}; }
    static MicInputLevelOutcome refused(std::optional<float> from, std::optional<float> readBack) {
        return {Kind::refused, from, readBack};
    }
    static MicInputLevelOutcome of(Kind kind) { return {kind, std::nullopt, std::nullopt}; }

    // The log line of the outcome for a microphone of that kind; none for `alreadyHigh` and
    // `deviceMissing`.
    std::optional<std::string> logLine(MicInputKind kind) const;

    bool operator==(const MicInputLevelOutcome&) const = default;
};

} // namespace marlet
