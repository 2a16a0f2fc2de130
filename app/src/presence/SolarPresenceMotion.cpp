/*
 * Moves a caller-owned value and velocity one time step along a critically damped spring.
 */
#include "presence/SolarPresenceMotion.hpp"

#include <algorithm>

namespace marlet::SolarPresenceMotion {

void step(float& value, float& velocity, float target, float dt, bool reduceMotion) {
    if (reduceMotion) {
        value = target;
        velocity = 0;
        return;
    }
    // The new velocity moves the value in the same step: from rest at 0 towards 1 with dt 0.01,
    // velocity becomes 0.7396 and value 0.007396.
    velocity += ((target - value) * springStiffness - springDamping * velocity) * dt;
    value += velocity * dt;
    // Reaching an end that is also the target stops the spring, so no leftover velocity carries
    // into the next move.
    if ((value <= 0 && target == 0) || (value >= 1 && target == 1)) {
        value = target;
        velocity = 0;
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
}

} // namespace marlet::SolarPresenceMotion
