#pragma once

#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/foundation/RawValues.hpp"

#include <string>

namespace marlet {

// An output device as ducking names it: its object number, valid only while it is plugged in, and
// its UID, which survives reconnection and relaunch. Sessions and leases keep the UID and look the
// device up again by it for every step after the first.
struct AudioDuckingDevice {
    platform::AudioObjectID objectID = platform::AudioObject::unknown;
    std::string uid;

    bool operator==(const AudioDuckingDevice&) const = default;
};

// The output's mute control. An absent state (an empty optional) means the control exists but
// cannot be read now.
enum class AudioDuckingMuteState { unsupported, unmuted, muted };

inline constexpr platform::RawValues<AudioDuckingMuteState, 3> audioDuckingMuteStateNames{{{
    {AudioDuckingMuteState::unsupported, "unsupported"},
    {AudioDuckingMuteState::unmuted, "unmuted"},
    {AudioDuckingMuteState::muted, "muted"},
}}};

} // namespace marlet
