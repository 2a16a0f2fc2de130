/*
 * Advances a 64-bit linear congruential state, wrapping on overflow, for repeatable numbers.
 */
#include "presence/MagicScene.hpp"

namespace marlet {

float MagicSeededRandom::next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // A float holds 24 bits exactly, so rounding cannot reach 1.
    return static_cast<float>(state >> 40) / 16777216.0f;
}

} // namespace marlet
