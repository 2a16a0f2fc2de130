#pragma once

#include <cstdint>
#include <limits>

namespace marlet::platform {

// A word range in UTF-16 units; `location` is `notFound` when there is none.
struct SpellRange {
    static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

    std::int64_t location = notFound;
    std::int64_t length = 0;
    bool operator==(const SpellRange&) const = default;
};

} // namespace marlet::platform
