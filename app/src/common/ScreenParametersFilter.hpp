#pragma once

#include "common/ScreenGeometrySignature.hpp"

#include <optional>

namespace marlet {

// The last screen signature seen, and how many notifications since the count was taken brought none
// that differed from it.
struct ScreenParametersFilter {
    std::optional<ScreenGeometrySignature> last;
    int skipped = 0;

    explicit ScreenParametersFilter(std::optional<ScreenGeometrySignature> last) : last(std::move(last)) {}

    // False, counted as skipped, when the signature equals the last one; true for a change.
    bool accept(const ScreenGeometrySignature& signature);
    // The skipped count, reset to zero.
    int takeSkipped();
};

} // namespace marlet
