/*
 * Holds the welcome's timings and its brightness curve as plain functions of time, with shorter
 * numbers for reduced motion.
 */
#include "onboarding/magic/MagicLightWelcome.hpp"

#include "design/Smoothstep.hpp"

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
        return smoothstep<float>(4 * time) * (1 - smoothstep<float>((time - 1.55f) / 0.45f));
    }
    // Up over 1.05 s, steady until 3.05, then down to 0 at 4.6, the value duration returns.
    return smoothstep<float>(time / 1.05f) * (1 - smoothstep<float>((time - 3.05f) / 1.55f));
}

} // namespace marlet::MagicLightWelcome
