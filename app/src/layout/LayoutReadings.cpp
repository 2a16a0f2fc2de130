#include "layout/LayoutReadings.hpp"

#include <algorithm>

namespace marlet {

std::optional<std::string> LayoutReadings::convert(std::string_view text, std::string_view from,
                                                   std::string_view to) {
    std::optional<LayoutMaps::KeyMaps> maps = LayoutMaps::keyMaps(from, to);
    if (!maps) {
        return std::nullopt;
    }
    auto kept = std::ranges::find_if(readings_, [&](const Reading& reading) {
        return reading.maps.from == maps->from && reading.maps.to == maps->to && reading.text == text &&
               reading.from == from && reading.to == to;
    });
    if (kept != readings_.end()) {
        return kept->reading;
    }
    std::optional<std::string> reading = LayoutMaps::convert(text, from, to, *maps);
    readings_.push_back({std::string(from), std::string(to), std::move(*maps), std::string(text), reading});
    return reading;
}

} // namespace marlet
