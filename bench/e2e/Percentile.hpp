#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace marlet::bench {

// The value below which `share` of the samples lie (nearest rank); 0 for no samples.
inline double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

} // namespace marlet::bench
