/*
 * Turns environment text into two switches and two integer floors. Settings parses them in its
 * member initialisers through switchValue and floorValue, and the getters return one field each of
 * the shared object, so malformed floors end in their defaults and not in an error.
 */
#include "layout/PackRules.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <charconv>
#include <string>

namespace marlet::PackRules {
namespace {

struct Settings {
    bool words = switchValue(read("MARLET_RULE_PACK_WORDS"));
    bool twinFreq = switchValue(read("MARLET_RULE_PACK_TWIN_FREQ"));
    std::int64_t shortFloor = floorValue(read("MARLET_PACK_SHORT_FLOOR"), 50);
    std::int64_t twoLetterFloor = floorValue(read("MARLET_PACK_TWO_LETTER_FLOOR"), 200);

    static std::optional<std::string> read(std::string_view name) {
        return platform::Environment::current().value(name);
    }
};

const Settings& settings() {
    return platform::Platform::current().shared<Settings>();
}

} // namespace

bool switchValue(const std::optional<std::string>& value) {
    // Only the exact text counts: "00" and "false" leave the switch on.
    return !value || *value != "0";
}

std::int64_t floorValue(const std::optional<std::string>& value, std::int64_t fallback) {
    if (!value || value->empty()) {
        return fallback;
    }
    std::string_view text = *value;
    bool negative = text.front() == '-';
    if (text.front() == '+' || negative) {
        text.remove_prefix(1);
    }
    // Refuses a lone sign and a second one. Without it "+-5" would lose its plus and parse as -5.
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return fallback;
    }
    // Parsed with its sign so that the most negative value still fits.
    std::string digits = (negative ? "-" : "") + std::string(text);
    std::int64_t parsed = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // "50x" stops at the x and a number beyond 64 bits reports an error; both give the fallback.
    // Zero and negative numbers are accepted.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return fallback;
    }
    return parsed;
}

bool packWordsRule() {
    return settings().words;
}
bool packTwinFreqRule() {
    return settings().twinFreq;
}
std::int64_t packShortFloor() {
    return settings().shortFloor;
}
std::int64_t packTwoLetterFloor() {
    return settings().twoLetterFloor;
}

} // namespace marlet::PackRules
