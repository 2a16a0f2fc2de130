#pragma once

#include "platform/audio/AudioStatus.hpp"

#include <optional>

namespace marlet::platform {

// How the stand-in answers the next reads of one device property, as a test scripts it.
struct AudioReadScript {
    static constexpr int always = -1;

    std::optional<AudioStatus> failure; // the read fails with this status
    std::optional<float> value;         // a float property reads as this (NaN, 1.2, -0.1) instead
    int times = always;                 // reads it answers before the next script (or the plain value)

    static AudioReadScript failing(AudioStatus status, int times = always) {
        return {status, std::nullopt, times};
    }
    static AudioReadScript reading(float value, int times = always) { return {std::nullopt, value, times}; }
};

// How the stand-in takes the next writes of one device property.
struct AudioWriteScript {
    static constexpr int always = -1;

    enum class Landing {
        atOnce, // the value changes during the write
        late,   // the value changes `delay` seconds of the clock after the write
        never,  // the write succeeds and nothing changes (an ignored write)
    };

    std::optional<AudioStatus> refusal; // the write fails with this status and nothing changes
    Landing landing = Landing::atOnce;
    double delay = 0;
    std::optional<float> landsAt; // the device settles on this value rather than the one written
    int times = always;

    static AudioWriteScript refused(AudioStatus status, int times = always) {
        return {status, Landing::atOnce, 0, std::nullopt, times};
    }
    static AudioWriteScript late(double delay, std::optional<float> landsAt = std::nullopt,
                                 int times = always) {
        return {std::nullopt, Landing::late, delay, landsAt, times};
    }
    static AudioWriteScript ignored(int times = always) {
        return {std::nullopt, Landing::never, 0, std::nullopt, times};
    }
    static AudioWriteScript landingAt(float value, int times = always) {
        return {std::nullopt, Landing::atOnce, 0, value, times};
    }
};

} // namespace marlet::platform
