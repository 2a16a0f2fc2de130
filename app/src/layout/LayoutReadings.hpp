#pragma once

#include "layout/LayoutMaps.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The conversions of one word's evaluation, each made once: its steps read the same word on the
// other layout several times. The key maps of a language pair are looked up once as well: within
// an evaluation only a delivery can select another input source, and the switcher forgets its
// readings before each one.
class LayoutReadings {
public:
    // `LayoutMaps::convert`, answered from the earlier conversion of the same text where there is one.
    std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to);

private:
    struct Pair {
        std::string from;
        std::string to;
        std::optional<LayoutMaps::KeyMaps> maps;
        std::vector<std::pair<std::string, std::optional<std::string>>> readings;
    };
    // A handful per word: lists are quicker to search than tables are to fill.
    std::vector<Pair> pairs_;
};

} // namespace marlet
