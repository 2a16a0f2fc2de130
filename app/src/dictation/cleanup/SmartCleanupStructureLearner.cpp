/*
 * Turns a person's correction into a test scenario when it looks like the dictated words set out
 * as a numbered list. Cheap checks on length, numbered lines and shared words come first, and the
 * engine runs just for texts that pass them. If the engine reproduces the correction exactly, its
 * trace tells which list skills the scenario needs.
 */
#include "dictation/cleanup/SmartCleanupStructureLearner.hpp"

#include "dictation/cleanup/SmartCleanupEngine.hpp"
#include "dictation/cleanup/SmartCleanupListSyntax.hpp"
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "dictation/cleanup/SmartCleanupRegex.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace marlet {

using platform::Text;

namespace {

// List rule identifiers end in the form's name; the first suffix that fits names the skill.
const std::array<std::pair<std::string_view, const SmartCleanupSkillID*>, 5>& skillSuffixes() {
    static const std::array<std::pair<std::string_view, const SmartCleanupSkillID*>, 5> suffixes{{
        {".marker-number", &SmartCleanupSkillID::markerNumber},
        {".ordinal-marker", &SmartCleanupSkillID::ordinalMarker},
        {".bare-continuation", &SmartCleanupSkillID::bareContinuation},
        {".discourse", &SmartCleanupSkillID::discourse},
        {".numeric-marker", &SmartCleanupSkillID::numericMarker},
    }};
    return suffixes;
}

// Both texts go through the same key function, so wordOverlap compares words in one common form.
std::vector<std::string> wordKeys(std::string_view text) {
    std::vector<std::string> keys;
    for (const auto& word : SmartCleanupRegex::words(Text::toUtf16(text))) {
        keys.push_back(SmartCleanupListSyntax::cueKey(word));
    }
    return keys;
}

// A line counts when digits, a full stop or bracket, white space and some text follow each other:
// "1. milk" and "2) eggs" count, "1.milk" does not.
std::size_t numberedLineCount(std::string_view text) {
    auto pattern = SmartCleanupRegex::compile(R"((?m)^\s*\d+[.)]\s+\S+)", {});
    return pattern.matchRanges(Text::toUtf16(text)).size();
}

} // namespace

std::optional<SmartCleanupScenarioCase>
SmartCleanupStructureLearner::confirmedScenario(std::string_view recognized, std::string_view correctedText) {
    const std::string source = Text::toUtf8(Text::trimmed(Text::toUtf16(recognized)));
    const std::string corrected = Text::toUtf8(Text::trimmed(Text::toUtf16(correctedText)));
    // Both sides are trimmed first, so a change of outer white space alone is no correction.
    // Length is measured in graphemes, not bytes, which gives Cyrillic and Latin text the same
    // limit.
    if (source.empty() || corrected.empty() || source == corrected ||
        Text::graphemeCount(source) > maximumTextLength ||
        Text::graphemeCount(corrected) > maximumTextLength) {
        return std::nullopt;
    }
    if (numberedLineCount(corrected) < minimumNumberedLines ||
        wordOverlap(source, corrected) < minimumWordOverlap) {
        return std::nullopt;
    }
    const SmartCleanupEngine engine{SmartCleanupProfileRegistry::all(),
                                    SmartCleanupSkillRegistry::defaultSkills()};
    const SmartCleanupResult result = engine.clean(source, SmartCleanupMode::clean);
    SmartCleanupSkillSet skills;
    // A correction the rules cannot reproduce still becomes a scenario, but with no required
    // skills, because the trace of a different result proves nothing about it.
    if (result.text == corrected) {
        skills = skillsFromTrace(result.trace);
    }
    return SmartCleanupScenarioCase{std::string(scenarioIDPrefix) + platform::Crypto::uuidString(),
                                    source,
                                    corrected,
                                    SmartCleanupMode::clean,
                                    SmartCleanupScenarioOrigin::confirmedCorrection,
                                    {skills.begin(), skills.end()}};
}

// The share is taken over the corrected words, repeats included, so words the person dropped do
// not lower it. If three of four corrected words were dictated, the result is 0.75, which just
// meets the minimum.
double SmartCleanupStructureLearner::wordOverlap(std::string_view recognized, std::string_view corrected) {
    auto known = wordKeys(recognized);
    std::set<std::string> seen(known.begin(), known.end());
    auto words = wordKeys(corrected);
    // List numbers are usually added by the correction, so counting them would lower the share of
    // a faithful one.
    std::erase_if(
        words, [](const std::string& word) { return parseDecimalInteger(Text::toUtf16(word)).has_value(); });
    if (words.empty()) {
        // A correction made of numbers alone gets zero, which also avoids dividing by zero.
        return 0;
    }
    auto found = std::count_if(words.begin(), words.end(),
                               [&](const std::string& word) { return seen.contains(word); });
    return static_cast<double>(found) / static_cast<double>(words.size());
}

SmartCleanupSkillSet
SmartCleanupStructureLearner::skillsFromTrace(const std::vector<SmartCleanupTrace>& trace) {
    SmartCleanupSkillSet skills;
    for (const auto& entry : trace) {
        // Spoken commands share this stage, but an identifier such as "en.command.comma" fits no
        // suffix and adds no skill.
        if (entry.stage != SmartCleanupStage::structure) {
            continue;
        }
        for (const auto& [suffix, skill] : skillSuffixes()) {
            if (entry.ruleID.rawValue.ends_with(suffix)) {
                skills.insert(*skill);
                break;
            }
        }
    }
    return skills;
}

} // namespace marlet
