#pragma once

#include <algorithm>

namespace marlet {

// The magic scenes' easing: x held to [0, 1], then x² (3 − 2x).
inline float magicSmoothstep(float x) {
    const float t = std::min(std::max(x, 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

// Lower first, so a range upside down gives its upper end.
inline float magicClamp(float x, float lower, float upper) {
    return std::min(std::max(x, lower), upper);
}

} // namespace marlet
