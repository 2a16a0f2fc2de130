#pragma once

#include "platform/ui/View.hpp"

#include <cstdint>

namespace marlet {

// The content of one underline panel: a thin rounded bar in the accent colour along the bottom of
// the text, thicker and full while the pointer is over it; the pointing hand over the whole panel,
// and a click anywhere on it undoes its mark.
struct PolishUnderlineMarkView {
    std::int64_t markID = 0;

    static constexpr double restingHeight = 2;
    static constexpr double hotHeight = 3;
    static constexpr double restingOpacity = 0.85;

    bool operator==(const PolishUnderlineMarkView&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
