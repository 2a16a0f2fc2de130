/*
 * Turns a growing recognition hypothesis into pieces that are only ever appended to the text
 * already delivered. Committed phrases keep their raw and rendered forms, and the open phrase
 * after them is formatted anew for each hypothesis. The result is projected through the output
 * settings and must start with `delivered`; otherwise the accumulator becomes invalid. At the end
 * the remaining suffix is worked out from the final recognition, while a few methods bring
 * `delivered` into line with what was really written.
 */
#include "delivery/NativeLiveTypingAccumulator.hpp"

#include "delivery/NativeLiveTypingFallback.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;
using Projection = NativeLiveTypingFormattingProjection;

bool endsInWhitespace(std::string_view text) {
    return Text::beginsWithWhitespace(Text::lastGrapheme(text));
}

bool holdsLineBreak(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text), [](char32_t c) { return Text::isLineBreak(c); });
}

std::vector<ParagraphCapital> shiftedCapitals(const std::vector<ParagraphCapital>& capitals, std::size_t by) {
    std::vector<ParagraphCapital> out;
    out.reserve(capitals.size());
    for (const auto& capital : capitals) {
        out.push_back(capital.shifted(by));
    }
    return out;
}

} // namespace

// `outputFormat` reads the `services` parameter that `services_` is moved from, so it has to be
// initialised first. C++ follows the declaration order of the members, not the order of this list.
NativeLiveTypingAccumulator::NativeLiveTypingAccumulator(std::shared_ptr<const Services> services,
                                                         std::optional<std::string> language,
                                                         bool formattingEnabled, Before leadingContext)
    : language(std::move(language)), formattingEnabled(formattingEnabled), leadingContext(leadingContext),
      outputFormat(services->outputFormat()), services_(std::move(services)) {}

// Waits until the formatted text has a first character, then decides the leading space once. The
// prefix becomes the start of `phraseRendered`, so this must run before `renderCandidate`.
void NativeLiveTypingAccumulator::resolveLeadingPrefix(std::string_view hypothesis, bool commit) {
    if (leadingPrefixResolved) {
        return;
    }
    const auto rendering = services_->format(hypothesis, language, false, commit, formattingEnabled, false);
    if (auto first = DictationLeadingSpace::firstCharacter(rendering.text)) {
        leadingPrefixResolved = true;
        leadingPrefix = DictationLeadingSpace::leadingSpace(leadingContext, first);
        phraseRendered = leadingPrefix;
    }
}

// Formats only what follows the committed raw text. With `phraseRaw` "one" and hypothesis "one
// two", just " two" is formatted and appended to `phraseRendered`. A hypothesis that rewrites the
// committed part gives none.
std::optional<NativeLiveTypingAccumulator::Candidate>
NativeLiveTypingAccumulator::renderCandidate(std::string_view hypothesis, bool commit) const {
    if (!hypothesis.starts_with(phraseRaw)) {
        return std::nullopt;
    }
    std::string tail(hypothesis.substr(phraseRaw.size()));
    if (afterFormattingCommand) {
        tail = services_->trimLeadingPunctuation(tail);
    }
    auto formatted =
        services_->format(tail, language, phraseLiteral, commit, formattingEnabled, paragraphStart);
    Candidate candidate{tail, phraseRendered + formatted.text, phraseCapitals, {}};
    // The formatter counts positions from the start of the tail, so they are moved on by the
    // graphemes standing before it.
    const auto more = shiftedCapitals(formatted.paragraphCapitals, Text::graphemeCount(phraseRendered));
    candidate.capitals.insert(candidate.capitals.end(), more.begin(), more.end());
    candidate.formatted = std::move(formatted);
    return candidate;
}

// `capitals` holds positions in the candidate, so the steps that use them come before the output
// case and the period. `finalPeriod` only permits dropping the period; the output setting must ask
// for it as well.
std::string NativeLiveTypingAccumulator::project(const std::string& candidate,
                                                 const std::vector<ParagraphCapital>& capitals,
                                                 bool finalPeriod) const {
    std::string text =
        lowerParagraphStartsFrom
            ? services_->restoreParagraphCapitals(candidate, capitals, *lowerParagraphStartsFrom)
            : candidate;
    text = Projection::projectedText(text, capitals, refusedFormatting.refused);
    text = services_->applyOutputCase(text, outputFormat.noLeadingCapital);
    return finalPeriod && outputFormat.noFinalPeriod ? services_->dropFinalPeriod(text) : text;
}

// Returns none both when nothing new is to be typed and when the hypothesis can't be used;
// `isInvalid` tells the two apart. An empty hypothesis is skipped without harm, but one that
// doesn't extend the previous one ends the accumulation.
std::optional<std::string> NativeLiveTypingAccumulator::accept(std::string_view hypothesis, bool boundary) {
    if (isInvalid || hypothesis.empty()) {
        return std::nullopt;
    }
    if (!previous.empty() && !hypothesis.starts_with(previous)) {
        isInvalid = true;
        return std::nullopt;
    }
    previous = std::string(hypothesis);
    const std::string_view tail = hypothesis.substr(std::min(phraseRaw.size(), hypothesis.size()));
    // A phrase that ends in the first words of a command stays open until a later boundary.
    const bool commit = boundary && (!formattingEnabled || phraseLiteral ||
                                     !services_->endsWithPartialCommand(tail, language));
    resolveLeadingPrefix(hypothesis, commit);
    auto candidate = renderCandidate(hypothesis, commit);
    if (!candidate) {
        isInvalid = true;
        return std::nullopt;
    }
    std::string projected = project(candidate->text, candidate->capitals, true);
    // Delivered text is not taken back here. After "Hello wor", a projection "Hello, world" can't
    // be reached by appending, so it invalidates the accumulator.
    if (!projected.starts_with(delivered)) {
        isInvalid = true;
        return std::nullopt;
    }
    // Kept for open phrases too, in the form before projection, because `adoptProjected` projects
    // this candidate again.
    candidateCapitals = candidate->capitals;
    candidateCanonical = candidate->text;
    if (commit) {
        // The candidate was rendered as committed, so its formatting is the committed one.
        const auto& formatted = candidate->formatted;
        // A phrase of nothing but punctuation after a command is trimmed to empty. The flag then
        // stays set, so the next phrase is trimmed as well.
        const bool emptied = afterFormattingCommand && candidate->tail.empty();
        paragraphStart = formatted.needsParagraphCapital;
        phraseLiteral = formatted.literal || phraseLiteral;
        afterFormattingCommand = formatted.endsWithCommand || emptied;
        // The raw text is stored untrimmed, since later hypotheses are matched against it by
        // prefix.
        phraseRaw = std::string(hypothesis);
        phraseRendered = candidate->text;
        phraseCapitals = candidate->capitals;
    }
    // `projected` starts with `delivered`, so equal sizes mean equal texts. The commit above has
    // already happened, so a boundary without new text still closes its phrase.
    if (projected.size() == delivered.size()) {
        return std::nullopt;
    }
    std::string added = projected.substr(delivered.size());
    delivered = std::move(projected);
    return added;
}

std::optional<std::string> NativeLiveTypingAccumulator::renderFinal(std::string_view final) const {
    NativeLiveTypingAccumulator copy = *this;
    if (auto candidate = copy.renderCandidate(final, true)) {
        return copy.project(candidate->text, candidate->capitals, false);
    }
    // The final text rewrote a committed phrase, so it is formatted whole, without the phrase
    // state, and only the leading prefix is kept.
    auto fresh = services_->format(final, language, false, true, formattingEnabled, false);
    return project(leadingPrefix + fresh.text,
                   shiftedCapitals(fresh.paragraphCapitals, Text::graphemeCount(leadingPrefix)), false);
}

// `result` must start with `delivered`; a shorter one would make `substr` throw.
std::string NativeLiveTypingAccumulator::restOfFinal(const std::string& result) const {
    const std::string_view after = std::string_view(result).substr(delivered.size());
    std::string rest = holdsLineBreak(result) ? cleanLines(after) : services_->removeNoiseTags(after);
    if (delivered.empty() && !leadingPrefix.empty()) {
        return leadingPrefix + (repeatCleanupEnabled ? services_->collapseRepeats(rest) : rest);
    }
    // Removing noise tags may take the leading space with it. Without this, "one" and " two" would
    // join as "onetwo".
    if (Text::beginsWithWhitespace(after) && !rest.empty() && !Text::beginsWithWhitespace(rest) &&
        !endsInWhitespace(delivered)) {
        rest = " " + rest;
    }
    if (!repeatCleanupEnabled) {
        return rest;
    }
    // Repeats are collapsed over both parts together, so one that spans the seam is found. If that
    // would alter the delivered part, the rest is returned uncollapsed, or nothing when only outer
    // whitespace differs.
    const std::string cleaned = services_->collapseRepeats(delivered + rest);
    if (cleaned.starts_with(delivered)) {
        return cleaned.substr(delivered.size());
    }
    return Text::trimmed(std::string_view(cleaned)) == Text::trimmed(std::string_view(delivered))
               ? std::string()
               : rest;
}

// Prefers the final recognition if it extends `delivered`, then falls back to `processed`. With
// neither usable the result is none.
std::optional<std::string>
NativeLiveTypingAccumulator::finalSuffix(std::string_view final,
                                         const std::optional<std::string>& processed) {
    if (isInvalid) {
        return std::nullopt;
    }
    resolveLeadingPrefix(final, true);
    std::optional<std::string> suffix;
    if (auto result = renderFinal(final); result && result->starts_with(delivered)) {
        suffix = restOfFinal(*result);
    } else if (processed) {
        auto fresh = services_->format(*processed, language, false, true, formattingEnabled, false);
        const std::string rendered =
            project(leadingPrefix + fresh.text,
                    shiftedCapitals(fresh.paragraphCapitals, Text::graphemeCount(leadingPrefix)), false);
        suffix = rendered.starts_with(delivered) ? std::optional(rendered.substr(delivered.size()))
                                                 : NativeLiveTypingFallback::rest(delivered, rendered);
    }
    // The suffix can be taken once: from here on `accept` and a second call return none.
    isInvalid = true;
    return suffix;
}

// The period is judged on the whole text. With "Yes" delivered and ". No." left, the result is ".
// No". A period already in `delivered` stays, because dropping it would break the prefix. This
// uses up the accumulator as `finalSuffix` does.
std::optional<std::string>
NativeLiveTypingAccumulator::finalSuffixApplyingFinalPeriod(std::string_view final,
                                                            const std::optional<std::string>& processed) {
    auto suffix = finalSuffix(final, processed);
    if (!suffix || !outputFormat.noFinalPeriod) {
        return suffix;
    }
    const std::string whole = delivered + *suffix;
    const std::string dropped = services_->dropFinalPeriod(whole);
    if (dropped != whole && dropped.starts_with(delivered)) {
        return dropped.substr(delivered.size());
    }
    return suffix;
}

// Works on a copy, so asking leaves the accumulator usable. `delivered` must equal `written`
// exactly, and line breaks are refused only in the copy.
std::optional<std::string> NativeLiveTypingAccumulator::plainFinalSuffix(std::string_view final,
                                                                         std::string_view written) const {
    if (isInvalid || delivered != written) {
        return std::nullopt;
    }
    NativeLiveTypingAccumulator copy = *this;
    copy.resolveLeadingPrefix(final, true);
    const auto candidate = copy.renderCandidate(final, true);
    if (!candidate) {
        return std::nullopt;
    }
    if (!Projection::refuseLineBreaks(candidate->text, written, candidate->capitals,
                                      copy.refusedFormatting.refused)) {
        return std::nullopt;
    }
    std::string text = copy.project(candidate->text, candidate->capitals, true);
    if (!text.starts_with(written)) {
        return std::nullopt;
    }
    return copy.restOfFinal(text);
}

bool NativeLiveTypingAccumulator::adoptProjected(std::string_view written) {
    if (isInvalid || !delivered.starts_with(written)) {
        return false;
    }
    // The runs are changed in a copy and stored together with the new text only after the last
    // check, so a false result leaves the state as it was.
    auto runs = refusedFormatting.refused;
    auto projected = Projection::refuseLineBreaks(candidateCanonical, written, candidateCapitals, runs);
    if (!projected) {
        return false;
    }
    std::string text = services_->applyOutputCase(*projected, outputFormat.noLeadingCapital);
    if (outputFormat.noFinalPeriod) {
        text = services_->dropFinalPeriod(text);
    }
    if (!text.starts_with(written)) {
        return false;
    }
    refusedFormatting.refused = std::move(runs);
    // `delivered` becomes the whole new projection, which may reach beyond `written`.
    delivered = std::move(text);
    return true;
}

// Only `delivered` shrinks; the phrase state stays. After going back from "one two" to "one", a
// projection "one two three" makes `accept` return " two three".
bool NativeLiveTypingAccumulator::retractDelivered(std::string_view to) {
    if (isInvalid || !delivered.starts_with(to)) {
        return false;
    }
    delivered = std::string(to);
    return true;
}

// A text that doesn't extend `delivered` is ignored without notice. After a longer one, the next
// projection must start with it too, or `accept` fails.
void NativeLiveTypingAccumulator::catchUpDelivered(std::string_view to) {
    if (to.starts_with(delivered)) {
        delivered = std::string(to);
    }
}

// `after` counts graphemes, and that many are copied with their breaks. Beyond them a run of
// breaks and the spaces after it become one space at most: "a \n\n b" gives "a b". A break at the
// very start leaves nothing.
std::string NativeLiveTypingAccumulator::flattenLineBreaks(std::string_view text, std::size_t after) {
    const auto characters = Text::graphemes(text);
    std::string out;
    bool dropSpaces = false;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const std::string& c = characters[k];
        if (k < after) {
            out += c;
            continue;
        }
        if (Text::isLineBreak(std::string_view(c))) {
            if (!out.empty() && !endsInWhitespace(out)) {
                out += ' ';
            }
            dropSpaces = true;
        } else if (dropSpaces && Text::beginsWithWhitespace(c)) {
            continue;
        } else {
            dropSpaces = false;
            out += c;
        }
    }
    return out;
}

// Noise tags are removed line by line, and each "\n" is put back by hand, so empty lines survive.
// After a trailing "\n", `start` equals the size, which `substr` accepts as an empty last line.
std::string NativeLiveTypingAccumulator::cleanLines(std::string_view text) const {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out +=
            services_->removeNoiseTags(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

} // namespace marlet
