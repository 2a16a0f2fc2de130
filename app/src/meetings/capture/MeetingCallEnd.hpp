#pragma once

#include <cstdint>
#include <optional>

namespace marlet {

// Whether the call application let go of the microphone: a drop of the default input's channel
// count after a stable stretch is a release, offered 3 s later and withdrawn 15 s after that. Times
// are seconds of recording; the value keeps no clock of its own.
struct MeetingCallEnd {
    enum class Action { nothing, offer, withdraw };

    static constexpr double stableSeconds = 10;
    static constexpr double offerDelay = 3;
    static constexpr double offerSeconds = 15;

    std::optional<std::uint32_t> device;
    int channels = 0;
    double since = 0;
    std::optional<double> releasedAt;
    std::optional<double> offeredAt;

    Action observe(std::uint32_t device, int channels, double at);
    Action tick(double at);
    Action reset();
    bool needsTimer() const { return releasedAt || offeredAt; }
    bool isOffered() const { return offeredAt.has_value(); }
};

} // namespace marlet
