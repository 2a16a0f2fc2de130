#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>

namespace marlet {

// How the person types within one month from a fixed starting point on: the month's saved-time
// typing totals when the probe was made (the base), and the gaps between key presses since then by
// pause bucket, gaps under the pause threshold in one histogram and longer ones in the other.
struct MonthlyBenefitPauseProbe {
    std::int64_t baseTypingCharacters = 0;
    std::int64_t baseCorrectionActions = 0;
    std::int64_t baseEditingEvents = 0;
    std::int64_t baseUntimedStarts = 0;
    double baseEditingSeconds = 0;
    std::map<std::int64_t, std::int64_t> histogram;                       // bucket key (ms) -> count
    std::optional<std::map<std::int64_t, std::int64_t>> droppedHistogram; // made at the first pause

    // Pauses counted in `histogram` under keys of 5000 ms and more (only a file puts them there).
    std::int64_t longPauseCount() const;
    // Counts the gap since the previous key press; no gap, or one under 1 s, changes nothing.
    void count(std::optional<double> gap);

    static std::expected<MonthlyBenefitPauseProbe, std::string> decode(const platform::Json& json);
    platform::Json encode() const;
    bool operator==(const MonthlyBenefitPauseProbe&) const = default;
};

} // namespace marlet
