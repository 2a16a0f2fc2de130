/*
 * Decides from the kinds of characters in a run, not from its length, whether it is replaced by
 * the token.
 */
#include "feedback/FeedbackLogTokens.hpp"

#include "feedback/FeedbackLogSanitizerPatterns.hpp"

#include <algorithm>

namespace marlet::FeedbackLogTokens {
namespace {

using Patterns = FeedbackLogSanitizerPatterns;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const std::optional<std::string> token = "<token>";

} // namespace

std::optional<std::string> longRun(const std::string& text) {
    if (Patterns::get().uuid.matchesWhole(std::string_view(text))) {
        return std::nullopt;
    }
    // Padding is no hex digit and would hide a digest from the test below.
    std::string bare = text;
    std::erase(bare, '=');
    const bool hex = std::ranges::all_of(bare, isHex);
    const bool upper = std::ranges::any_of(bare, isUpper);
    const bool lower = std::ranges::any_of(bare, isLower);
    const bool digit = std::ranges::any_of(bare, isDigit);
    // With both letter cases, hex or one digit is enough; otherwise the run must be all hex, so
    // `report2final` stays readable.
    return (upper && lower ? hex || digit : hex) ? token : std::nullopt;
}

} // namespace marlet::FeedbackLogTokens
