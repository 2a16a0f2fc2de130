#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace marlet {

// The process-wide switches and floors of the language-pack rules, read from the environment
// once, at first use.
namespace PackRules {

// MARLET_RULE_PACK_WORDS: on unless exactly "0".
bool packWordsRule();
// MARLET_RULE_PACK_TWIN_FREQ: on unless exactly "0".
bool packTwinFreqRule();
// MARLET_PACK_SHORT_FLOOR (default 50): the strict test's count for keys of three characters.
std::int64_t packShortFloor();
// MARLET_PACK_TWO_LETTER_FLOOR (default 200): the strict test's count for keys of two characters.
std::int64_t packTwoLetterFloor();

// A switch that is on unless its value is exactly "0"; absent is on.
bool switchValue(const std::optional<std::string>& value);
// A whole decimal integer with an optional sign and nothing else, within 64 bits; else the default.
std::int64_t floorValue(const std::optional<std::string>& value, std::int64_t fallback);

} // namespace PackRules
} // namespace marlet
