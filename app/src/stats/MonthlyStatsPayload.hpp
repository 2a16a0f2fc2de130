#pragma once

#include "stats/MonthlyStatsMonth.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The content of the statistics file: the format version, the month tracking started in, one record
// per month key ("2025-03") that has received an event, and the records held beside the file that it
// took in.
struct MonthlyStatsPayload {
    static constexpr std::int64_t currentVersion = 6;

    // What a file gave: everything in it that decodes, and a description of each part that did not.
    struct Decoded;

    // The held records a write took in, as the held file stood under the folder's lock: the highest
    // number taken of each copy that held some, and the SHA-256 of the held file's text, every record of
    // which (an older build's, that names no copy, among them) the file holds while that file is beside
    // it unchanged. The write takes the held file away after its rename; a kill between leaves it, and
    // what it names is not counted again. Written as "heldTaken", a key other readers pass over; one
    // that does not decode is none, as in a file written before it.
    struct HeldTaken {
        std::map<std::string, std::int64_t> copies;
        std::string sha256;
        bool operator==(const HeldTaken&) const = default;
    };

    std::int64_t version = currentVersion;
    std::optional<std::string> firstTrackedMonth;
    std::map<std::string, MonthlyStatsMonth> months;
    std::optional<HeldTaken> heldTaken;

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
