#pragma once

#include "stats/MonthlyStatsMonth.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The content of the statistics file: the format version, the month tracking started in, and one
// record per month key ("2025-03") that has received an event.
struct MonthlyStatsPayload {
    static constexpr std::int64_t currentVersion = 6;

    // What a file gave: everything in it that decodes, and a description of each part that did not.
    struct Decoded;

    std::int64_t version = currentVersion;
    std::optional<std::string> firstTrackedMonth;
    std::map<std::string, MonthlyStatsMonth> months;

    // Reads a file's text. A month that does not decode leaves the others; the version is always the
    // current one.
    static Decoded decode(std::string_view text);
    std::string encode() const;
    bool operator==(const MonthlyStatsPayload&) const = default;
};

struct MonthlyStatsPayload::Decoded {
    MonthlyStatsPayload payload;
    std::vector<std::string> damage; // empty when the whole file decoded
};

} // namespace marlet
