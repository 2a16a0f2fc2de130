/*
 * Builds the prompt plan for meeting notes from a JSON request body. The kind selects the
 * instructions and the token limit; the context becomes a short block of lines, in a fixed order,
 * placed before the transcript. Missing kind, transcript or context stops the plan with an error,
 * while an absent or unusable detail inside the context just loses its line, or is replaced by a
 * neutral one for the other party's name. The wording comes from the templates in the prompt text.
 */
#include "ai/AIPromptPlan.hpp"
#include "platform/foundation/Text.hpp"

#include <cmath>
#include <cstdio>
#include <regex>

namespace marlet {
namespace {

// The key tells the caller which part of the body was at fault.
std::unexpected<AIPromptPlanError> meetingBodyFault(std::string key) {
    return std::unexpected(AIPromptPlanError{AIPromptPlanError::Kind::invalidBody, std::move(key)});
}

// A whole number of a double, or none when it does not fit 64 bits.
std::optional<std::int64_t> wholeNumber(double value) {
    // 2^63 is exact as a double; everything from it on overflows.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) {
        // NaN ends here too, as both comparisons are false for it. Converting such a value to an
        // integer would be undefined behaviour.
        return std::nullopt;
    }
    // The conversion drops any fraction, so callers round or truncate first, as they need.
    return std::int64_t(value);
}

// The elements when every one is a string; none for anything else.
std::optional<std::vector<std::string>> stringArray(const platform::Json& context, std::string_view key) {
    const auto* array = platform::jsonArray(context, key);
    if (!array) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    for (const auto& element : *array) {
        if (!element.is_string()) {
            // One element of another type discards the whole list, not just that element.
            return std::nullopt;
        }
        result.push_back(element.get<std::string>());
    }
    return result;
}

std::optional<std::string> durationLine(const platform::Json& context, const AIPromptText& text) {
    auto seconds = platform::jsonDouble(context, "duration_seconds");
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // minutes must also fit 64 bits, or the text function would fall back to 0 for them.
    if (!seconds || !(*seconds > 0) || !wholeNumber(std::round(*seconds / 60))) {
        return std::nullopt;
    }
    return AIPromptText::fillTemplate(text.meetingNotes.input.duration,
                                      {{"duration", AIPromptPlan::meetingDurationText(*seconds, text)}});
}

std::optional<std::string> echoLine(const platform::Json& context, const AIPromptText& text) {
    auto ratio = platform::jsonDouble(context, "echo_ratio");
    // Below a tenth the echo is not mentioned, and NaN fails this test as well.
    if (!ratio || !(*ratio >= 0.1)) {
        return std::nullopt;
    }
    // Cuts rather than rounds: a ratio of 0.256 is given as 25 percent.
    auto percent = wholeNumber(std::trunc(*ratio * 100));
    if (!percent) {
        return std::nullopt;
    }
    return AIPromptText::fillTemplate(text.meetingNotes.input.echo, {{"percent", std::to_string(*percent)}});
}

} // namespace

AIPromptPlan::Result AIPromptPlan::meetingNotesInput(const platform::Json& body, const AIPromptText& text) {
    auto kind = platform::jsonString(body, "kind");
    if (!kind) {
        return meetingBodyFault("kind");
    }
    auto transcript = platform::jsonString(body, "transcript");
    if (!transcript) {
        return meetingBodyFault("transcript");
    }
    const auto* context = platform::jsonObject(body, "context");
    const auto& notes = text.meetingNotes;
    auto prompt = notes.prompts.find(*kind);
    auto tokens = notes.maxOutputTokens.find(*kind);
    // The kind must be in both tables, since both iterators are dereferenced below. An unknown
    // kind and a missing context share one fault key.
    if (!context || prompt == notes.prompts.end() || tokens == notes.maxOutputTokens.end()) {
        return meetingBodyFault("kind/context");
    }
    const auto& input = notes.input;
    std::vector<std::string> lines;
    if (auto started = platform::jsonString(*context, "started_at")) {
        lines.push_back(
            AIPromptText::fillTemplate(input.when, {{"started", meetingStartText(*started, text)}}));
    }
    if (auto line = durationLine(*context, text)) {
        lines.push_back(*line);
    }
    if (auto names = stringArray(*context, "participant_name_candidates"); names && !names->empty()) {
        lines.push_back(AIPromptText::fillTemplate(input.participants,
                                                   {{"names", platform::Text::joined(*names, ", ")}}));
    }
    // The joined text is trimmed before the test, so an empty list or a single blank term gives no
    // line instead of a bare label.
    if (auto terms = stringArray(*context, "vocabulary_terms")) {
        auto joined = std::string(platform::Text::trimmed(platform::Text::joined(*terms, ", ")));
        if (!joined.empty()) {
            lines.push_back(AIPromptText::fillTemplate(input.vocabulary, {{"terms", joined}}));
        }
    }
    auto otherParty = platform::jsonString(*context, "known_other_party_name");
    // One of the two lines is added in any case, so the block before the transcript is never
    // empty.
    lines.push_back(otherParty && !otherParty->empty()
                        ? AIPromptText::fillTemplate(input.otherParty, {{"name", *otherParty}})
                        : input.namesUnknown);
    // Comparing with true treats a missing flag like false.
    if (platform::jsonBool(*context, "microphone_only") == true) {
        lines.push_back(input.microphoneOnly);
    }
    if (auto line = echoLine(*context, text)) {
        lines.push_back(*line);
    }
    AIPromptPlan plan;
    plan.operation = AIOperation::meetingNotes;
    plan.instructions = prompt->second;
    // An empty line separates the details from the transcript, which is passed on unchanged.
    plan.input = platform::Text::joined(lines, "\n") + "\n\n" + *transcript;
    plan.model = text.models.quality;
    plan.maxOutputTokens = tokens->second;
    plan.reasoningEffort = notes.reasoningEffort;
    plan.verbosity = notes.verbosity;
    plan.primary = "markdown";
    plan.meetingKind = *kind;
    plan.resultMaxBytes = *kind == "notes" ? 64000 : 16000;
    return plan;
}

std::string AIPromptPlan::meetingStartText(const std::string& startedAt, const AIPromptText& text) {
    // Keeps date, hours and minutes and skips seconds and fractions. The skipped part may not hold
    // a sign or a Z, so the zone starts at the first of them. "2025-01-15T09:30:00.123+02:00"
    // gives 2025-01-15, 09:30 and UTC+02:00; the time is not converted. The pattern is static so
    // that it is compiled once.
    static const std::regex pattern(R"(^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})[^Zz+-]*([Zz]|[+-]\d{2}:\d{2})$)");
    std::smatch match;
    if (!std::regex_match(startedAt, match, pattern)) {
        // A date in another form goes into the prompt as it came, rather than failing the plan.
        return startedAt;
    }
    std::string zone = match[3].str();
    zone = zone == "Z" || zone == "z" ? "UTC" : "UTC" + zone;
    return AIPromptText::fillTemplate(text.meetingNotes.input.started,
                                      {{"date", match[1].str()}, {"time", match[2].str()}, {"zone", zone}});
}

std::string AIPromptPlan::meetingDurationText(double seconds, const AIPromptText& text) {
    const auto& input = text.meetingNotes.input;
    // Rounding comes before the unit is chosen: 3570 seconds are 59.5 minutes, become 60 and read
    // as 1 hour 00 minutes. Likewise 30 seconds count as one minute, while 29 fall through to
    // seconds.
    auto minutes = wholeNumber(std::round(seconds / 60)).value_or(0);
    if (minutes > 59) {
        char remainder[24];
        // Pads the minutes to two digits: 3900 seconds give hours 1 and minutes "05".
        std::snprintf(remainder, sizeof remainder, "%02lld", static_cast<long long>(minutes % 60));
        return AIPromptText::fillTemplate(input.durationHours,
                                          {{"hours", std::to_string(minutes / 60)}, {"minutes", remainder}});
    }
    if (minutes > 0) {
        return AIPromptText::fillTemplate(input.durationMinutes, {{"minutes", std::to_string(minutes)}});
    }
    // Reached when the length rounds to zero minutes; the fraction is cut, so 29.9 gives 29.
    return AIPromptText::fillTemplate(
        input.durationSeconds, {{"seconds", std::to_string(wholeNumber(std::trunc(seconds)).value_or(0))}});
}

} // namespace marlet
