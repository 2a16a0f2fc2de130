#pragma once

#include <array>
#include <cstdint>

namespace marlet {

// The seeded generator of the magic scenes: the same seed gives the same numbers at every launch.
struct MagicSeededRandom {
    std::uint64_t state = 0;

    explicit MagicSeededRandom(std::uint64_t seed) : state(seed) {}
    // [0, 1) from the top 24 bits of the next state.
    float next();
    // [-1, 1).
    float nextSigned() { return 2 * next() - 1; }
};

using MagicFloat3 = std::array<float, 3>;

// A spark shed by a flying mote, in scene units and scene seconds.
struct MagicSpark {
    MagicFloat3 origin{};
    MagicFloat3 velocity{};
    float born = 0;
    float life = 0;
    float radius = 0;
    float phase = 0;
    bool cool = false;
    bool operator==(const MagicSpark&) const = default;
};

// Why a magic scene could not be drawn: no GPU, no memory for its pixels, no work done.
enum class MagicRenderError { unavailable, allocation, command };

} // namespace marlet
