#pragma once

#include "layout/LayoutMaps.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The conversions of one word's evaluation, each made once: its steps read the same word on the
// other layout several times. An answer is kept with the two key maps it was read on, so a source
// that changes during the evaluation (a delivery selects another one) is read afresh.
class LayoutReadings {
public:
    // `LayoutMaps::convert`, answered from the earlier conversion of the same text where there is one.
    std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to);

private:
    struct Reading {
        std::string from;
        std::string to;
        LayoutMaps::KeyMaps maps;
        std::string text;
        std::optional<std::string> reading;
    };
    // A handful per word: a list is quicker to search than a table is to fill.
    std::vector<Reading> readings_;
};

} // namespace marlet
