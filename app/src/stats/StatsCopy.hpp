#pragma once

#include "common/V4Text.hpp"

#include <cstdint>
#include <string>

namespace marlet {

// A text of the statistics page, shown in the interface language.
struct StatsCopy {
    V4Text enText;

    // In the interface language.
    std::string text() const;
    // In Russian, whatever the interface language.
    std::string ru() const;
    // Grouped digits, for "ru_RU" when `russian`, else "en_US".
    static std::string numberText(std::int64_t value, bool russian);

    // Equal English and equal Russian.
    bool operator==(const StatsCopy& other) const;
};

} // namespace marlet
