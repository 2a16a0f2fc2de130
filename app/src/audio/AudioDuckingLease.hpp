#pragma once

#include "audio/AudioDuckingDevice.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The crash-safe proof of one ducking session: which output was lowered, from which volume to which,
// in which phase the session is and when it was last known alive. Stored as one JSON object.
struct AudioDuckingLease {
    enum class Phase {
        prepared,   // the target write is about to be made or is not yet confirmed
        applied,    // the target was read back from the device
        cancelling, // an unconfirmed target write is being undone
        restoring,  // the original volume is being written back
    };
    static constexpr platform::RawValues<Phase, 4> phaseNames{{{
        {Phase::prepared, "prepared"},
        {Phase::applied, "applied"},
        {Phase::cancelling, "cancelling"},
        {Phase::restoring, "restoring"},
    }}};
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    std::string deviceUID;
    float before = 0;    // the volume before ducking, 0...1
    float requested = 0; // the target ducking writes, 0...1
    std::optional<float> applied;
    AudioDuckingMuteState muteState = AudioDuckingMuteState::unmuted;
    std::int32_t ownerPID = 0;
    double createdAt = 0; // wall-clock seconds since 1970
    double updatedAt = 0;
    Phase phase = Phase::prepared;

    // Judged before every write and after every read; the mute state and owner are not judged.
    bool isValid() const;
    // The file's bytes: compact JSON, `applied` left out when absent.
    std::string encoded() const;
    // A lease from a file's bytes (unknown keys ignored, every key but `applied` required), judged
    // by nothing but its types; absent when the bytes do not decode.
    static std::optional<AudioDuckingLease> decode(std::string_view bytes);

    bool operator==(const AudioDuckingLease&) const = default;
};

} // namespace marlet
