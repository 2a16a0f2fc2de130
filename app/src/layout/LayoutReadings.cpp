/*
 * Converts a text between two layouts and keeps the results, so a repeated request is answered
 * from a list.
 */
#include "layout/LayoutReadings.hpp"

#include <algorithm>

namespace marlet {

std::optional<std::string> LayoutReadings::convert(std::string_view text, std::string_view from,
                                                   std::string_view to) {
    auto pair = std::ranges::find_if(pairs_, [&](const Pair& p) { return p.from == from && p.to == to; });
    if (pair == pairs_.end()) {
        // A pair without key maps is stored too, so its lookup is not repeated.
        pair = pairs_.insert(pairs_.end(),
                             {std::string(from), std::string(to), LayoutMaps::keyMaps(from, to), {}});
    }
    if (!pair->maps) {
        return std::nullopt;
    }
    auto kept =
        std::ranges::find(pair->readings, text, &std::pair<std::string, std::optional<std::string>>::first);
    if (kept != pair->readings.end()) {
        // The kept result may be empty: a failed conversion is remembered like a successful one.
        return kept->second;
    }
    std::optional<std::string> reading = LayoutMaps::convert(text, from, to, *pair->maps);
    pair->readings.emplace_back(text, reading);
    return reading;
}

} // namespace marlet
