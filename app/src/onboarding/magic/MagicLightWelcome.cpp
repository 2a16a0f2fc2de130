#include "onboarding/magic/MagicLightWelcome.hpp"

#include "presence/MagicEasing.hpp"

namespace marlet::MagicLightWelcome {

float duration(bool reducedMotion) {
    return reducedMotion ? 2.0f : 4.6f;
}

float handoffTime(bool reducedMotion) {
    return reducedMotion ? 1.7f : 4.1f;
}

float level(bool reducedMotion, float time) {
    if (time < 0) {
        return 0;
    }
    if (reducedMotion) {
        return magicSmoothstep(4 * time) * (1 - magicSmoothstep((time - 1.55f) / 0.45f));
    }
    return magicSmoothstep(time / 1.05f) * (1 - magicSmoothstep((time - 3.05f) / 1.55f));
}

} // namespace marlet::MagicLightWelcome
