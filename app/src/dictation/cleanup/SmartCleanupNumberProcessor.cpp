/*
 * Builds regex patterns from each profile's number words, prefixes and units and replaces the
 * matches with digits. Profiles run in context order, and each rule works on the text left by the
 * one before, so an explicit number can still gain a unit afterwards: "as a number five kilograms"
 * becomes "5 kilograms" and then "5 kg".
 */
#include "dictation/cleanup/SmartCleanupNumberProcessor.hpp"

#include "dictation/cleanup/SmartCleanupRegex.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {

using platform::RegexOptions;
using platform::Text;

namespace {

// Replaces every match whose group 1 reads as a number by `written(number)`; true when the text changed.
bool rewriteNumbers(std::u16string& text, const std::string& pattern, std::size_t groupsNeeded,
                    const SmartCleanupLanguageProfile& profile,
                    const std::function<std::string(std::int64_t)>& written) {
    auto expression = SmartCleanupRegex::compile(pattern, RegexOptions::caseInsensitive);
    std::u16string next = SmartCleanupRegex::transformingMatches(
        expression, text,
        [&](const platform::RegexMatch& match, std::u16string_view) -> std::optional<std::u16string> {
            // The count includes the whole match as range 0, so one capture group needs 2 and two
            // groups need 3.
            if (match.rangeCount() < groupsNeeded || !match.range(1).found()) {
                return std::nullopt;
            }
            auto number = profile.numberValue(match.text(1), false);
            if (!number) {
                return std::nullopt;
            }
            return Text::toUtf16(written(*number));
        });
    // Text that already has the written form, such as "5 kg", matches but comes out the same, and
    // so leaves no trace.
    if (next == text) {
        return false;
    }
    text = std::move(next);
    return true;
}

} // namespace

SmartCleanupProcessorResult SmartCleanupNumberProcessor::process(const std::u16string& text,
                                                                 const SmartCleanupContext& context) const {
    if (context.mode != SmartCleanupMode::structured) {
        return {text, {}};
    }
    SmartCleanupProcessorResult result{text, {}};
    for (const auto& profile : context.profiles) {
        std::string words = SmartCleanupRegex::prefixTree(wordsOf(profile->cardinalNumbers));
        // Without number words only digits are accepted, since an empty alternative would match
        // nothing at all as a number. The inner groups do not capture, which keeps the number in
        // group 1.
        std::string number = words.empty() ? R"(\d+)" : R"((?:\d+|)" + words + ")";
        if (!profile->explicitNumberPrefixes.empty()) {
            std::string pattern = R"((?<![\p{L}\p{N}])(?:)" +
                                  platform::Text::joined(profile->explicitNumberPrefixes, "|") + R"()\s+()" +
                                  number + R"()(?![\p{L}\p{N}]))";
            if (rewriteNumbers(result.text, pattern, 2, *profile,
                               [](std::int64_t n) { return std::to_string(n); })) {
                result.trace.push_back(
                    {SmartCleanupStage::numbers, {profile->id.rawValue + ".number.explicit"}, profile->id});
            }
        }
        for (const auto& unit : profile->unitRules) {
            // The lookarounds demand whole words. Without the first one, "phone hours" would match
            // from "one" and become "ph1 h".
            std::string pattern =
                R"((?<![\p{L}\p{N}])()" + number + R"()\s+()" + unit.unitPattern + R"()(?![\p{L}\p{N}]))";
            auto written = [&](std::int64_t n) {
                // A compact unit is joined to the digits, as in "20%"; others get a space, as in
                // "2 kg".
                return std::to_string(n) + (unit.compact ? "" : " ") + unit.suffix;
            };
            if (rewriteNumbers(result.text, pattern, 3, *profile, written)) {
                result.trace.push_back({SmartCleanupStage::numbers, unit.id, profile->id});
            }
        }
    }
    return result;
}

} // namespace marlet
