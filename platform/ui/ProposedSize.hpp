#pragma once

#include "platform/ui/Geometry.hpp"

#include <limits>
#include <optional>

namespace marlet::platform::ui {

// What a parent offers a child in layout, per dimension: a length (possibly zero or infinite), or
// nothing, which asks for the child's ideal length.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;

    static constexpr double infinity = std::numeric_limits<double>::infinity();

    static constexpr ProposedSize unspecified() { return {}; }
    static constexpr ProposedSize zero() { return {0.0, 0.0}; }
    static constexpr ProposedSize unbounded() { return {infinity, infinity}; }
    static constexpr ProposedSize of(Size size) { return {size.width, size.height}; }

    std::optional<double> along(Axis axis) const { return axis == Axis::horizontal ? width : height; }
    std::optional<double> across(Axis axis) const { return axis == Axis::horizontal ? height : width; }
    // The proposal with unspecified dimensions taken from `fallback`.
    Size orDefault(Size fallback) const {
        return {width.value_or(fallback.width), height.value_or(fallback.height)};
    }
    bool operator==(const ProposedSize&) const = default;
};

} // namespace marlet::platform::ui
