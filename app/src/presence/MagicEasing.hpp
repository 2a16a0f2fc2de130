#pragma once

#include <algorithm>

namespace marlet {

// Lower first, so a range upside down gives its upper end.
inline float magicClamp(float x, float lower, float upper) {
    return std::min(std::max(x, lower), upper);
}

} // namespace marlet
