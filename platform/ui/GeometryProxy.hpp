#pragma once

#include "platform/ui/Geometry.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::platform::ui {

// Where a view sits once laid out: its size, and its frame in the window or in a coordinate space that
// a view around it named (View::coordinateSpace). A value: it may be kept and read later.
class GeometryProxy {
public:
    GeometryProxy() = default;
    GeometryProxy(Rect window, std::vector<std::pair<std::string, Point>> spaces)
        : window_(window), spaces_(std::move(spaces)) {}

    Size size() const { return window_.size; }
    // The frame in the nearest enclosing space of that name; the window's coordinates when the name is
    // empty or no view around carries it.
    Rect frame(std::string_view space = {}) const {
        for (const auto& [name, origin] : spaces_) {
            if (!space.empty() && name == space) {
                return {{window_.origin.x - origin.x, window_.origin.y - origin.y}, window_.size};
            }
        }
        return window_;
    }
    bool operator==(const GeometryProxy&) const = default;

private:
    Rect window_;
    std::vector<std::pair<std::string, Point>> spaces_; // innermost first
};

} // namespace marlet::platform::ui
