#pragma once

#include <algorithm>
#include <concepts>

namespace marlet {

// The scenes' one easing curve: x held to [0, 1], then x² (3 − 2x).
template <std::floating_point T> constexpr T smoothstep(T x) {
    const T t = std::clamp(x, T{0}, T{1});
    return t * t * (3 - 2 * t);
}

} // namespace marlet
