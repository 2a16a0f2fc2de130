/*
 * Runs one text through two redactors and compares what they hide, line by line. The whole text
 * goes through ContextHygiene, whose output is turned back into spans of the input; each line also
 * goes through the feedback report's scrubber, whose values are shifted to whole-text positions
 * and looked up in those spans. Positions are UTF-16 units throughout, while the strings handed in
 * and out are UTF-8. The totals build up over successive reads of one object.
 */
#include "tools/secret-corpus/SecretCorpus.hpp"

#include "diagnostics/ContextHygiene.hpp"
#include "diagnostics/SecretWords.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::tools {
namespace {

using platform::Text;
using platform::Utf16Range;

// A half-open range [from, to) in UTF-16 units of the whole text, not of a line.
struct Span {
    std::size_t from;
    std::size_t to;
};

// Where the AI services' text hid its spans, in the text's UTF-16 units: its output is the text with
// each span replaced by the placeholder, the spans' texts taken in text order.
std::vector<Span> hiddenSpans(const ContextHygiene::RedactedKeepingValues& sent) {
    const std::u16string output = Text::toUtf16(sent.text);
    const std::u16string mark = Text::toUtf16(ContextHygiene::placeholder());
    std::vector<Span> spans;
    std::size_t in = 0;
    std::size_t out = 0;
    for (const auto& value : sent.values) {
        // Text between placeholders is the same in input and output, so its length moves both
        // positions; then `in` skips the value and `out` the placeholder. For input "a=xyz b" with
        // "xyz" hidden, the placeholder is found at 2, the span is {2, 5}, and `in` goes on from
        // 5.
        const std::size_t at = output.find(mark, out);
        in += at - out;
        const std::size_t length = Text::toUtf16(value).size();
        spans.push_back({in, in + length});
        in += length;
        out = at + mark.size();
    }
    return spans;
}

// The lines of a text: the line break that ends its last line begins none.
std::vector<std::u16string> linesOf(std::u16string_view text) {
    std::vector<std::u16string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a break ends at the text's size; `start` then lands one past it,
        // which the `<` in the loop ends on. "a\n\nb\n" gives "a", "" and "b"; an empty text gives
        // no lines.
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool holdsSecretsKey(std::u16string_view line) {
    for (std::size_t at = 0; at < line.size();) {
        const auto isKeyUnit = [](char16_t unit) {
            return Text::isLetter(unit) || Text::isDecimalDigit(unit) || unit == u'_' || unit == u'-' ||
                   unit == u'.';
        };
        if (!isKeyUnit(line[at])) {
            ++at;
            continue;
        }
        // Takes the longest run of key units, so "db.password" is asked about as one key and not
        // as two words. Words after an equals sign are asked about as well.
        std::size_t end = at;
        while (end < line.size() && isKeyUnit(line[end])) {
            ++end;
        }
        if (SecretWords::ofKey(line.substr(at, end - at)).secret) {
            return true;
        }
        at = end;
    }
    return false;
}

// The line that starts at `start` with the parts of `spans` on it replaced by `mark`.
std::string masked(std::u16string_view line, std::size_t start, const std::vector<Span>& spans,
                   std::u16string_view mark) {
    std::u16string out;
    std::size_t copied = 0;
    for (const Span& span : spans) {
        // Clips the span to this line, so a span over several lines puts a mark on each line it
        // touches. For the line "b=cd" at start 10 and span {12, 14}, "b=" is copied, the mark
        // added, and `copied` becomes 4. The spans must be in text order without overlap, or the
        // length copied before a mark would wrap below zero.
        const std::size_t from = std::max(span.from, start);
        const std::size_t to = std::min(span.to, start + line.size());
        if (from >= to) {
            continue;
        }
        out.append(line.substr(copied, from - start - copied)).append(mark);
        copied = to - start;
    }
    out.append(line.substr(copied));
    return Text::toUtf8(out);
}

} // namespace

std::vector<SecretCorpus::Line> SecretCorpus::read(std::string_view input) {
    const std::u16string text = Text::toUtf16(input);
    const auto sent = ContextHygiene::redactTextKeepingValues(input);
    const std::vector<Span> forAI = hiddenSpans(sent);
    const auto lines = linesOf(text);

    FeedbackLogSanitizer::Context nothingKnown;
    nothingKnown.homeDirectory = "";
    FeedbackLogSanitizer report(std::move(nothingKnown));
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        texts.push_back(Text::toUtf8(line));
    }
    report.learn(texts);

    std::vector<Line> all;
    std::vector<bool> spanMet(forAI.size(), false);
    std::vector<std::size_t> starts;
    std::size_t start = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::u16string& line = lines[index];
        const auto scrubbed = report.scrub(texts[index]);
        Line reading{index + 1,
                     texts[index],
                     masked(line, start, forAI, Text::toUtf16(ContextHygiene::placeholder())),
                     scrubbed.text,
                     holdsSecretsKey(line),
                     false,
                     {}};
        reading.hides = !scrubbed.secrets.empty() || reading.sentToAI != reading.text;
        for (const auto& value : scrubbed.secrets) {
            ++totals_.hiddenInReport;
            // The scrubber's location counts from the line's start. In "[db]\npassword =
            // hunter2\n" the second line starts at 5 and the value lies at 11 with length 7, which
            // gives {16, 23}.
            const Span global{start + value.location, start + value.end()};
            // Containment is enough, not equality: one exit may hide a whole line where the other
            // hides just the value in it.
            const auto within = std::ranges::find_if(
                forAI, [&](const Span& span) { return span.from <= global.from && global.to <= span.to; });
            if (within == forAI.end()) {
                reading.difference =
                    "the report hides \"" +
                    Text::toUtf8(std::u16string_view(line).substr(value.location, value.length)) +
                    "\", which the AI services get";
            } else {
                spanMet[static_cast<std::size_t>(within - forAI.begin())] = true;
            }
        }
        all.push_back(std::move(reading));
        starts.push_back(start);
        // The extra one is the line break that linesOf dropped; without it, later lines would
        // drift from the positions in `forAI`.
        start += line.size() + 1;
    }
    // A span the AI services' text hides that holds no value the report hides.
    for (std::size_t span = 0; span < forAI.size(); ++span) {
        if (!spanMet[span]) {
            // The last line starting at or before the span. With starts {0, 5, 24} and a span from
            // 16, upper_bound gives index 2, so the line is index 1. A span over several lines is
            // charged to the one it begins on.
            const auto line = std::ranges::upper_bound(starts, forAI[span].from) - starts.begin() - 1;
            all[static_cast<std::size_t>(line)].difference =
                "the AI services' text hides \"" +
                Text::toUtf8(
                    std::u16string_view(text).substr(forAI[span].from, forAI[span].to - forAI[span].from)) +
                "\", which the report writes";
        }
    }
    ++totals_.files;
    totals_.lines += all.size();
    totals_.hiddenForAI += forAI.size();
    std::vector<Line> found;
    for (auto& line : all) {
        // Counted before the filter below, and before the move empties the line, so the totals
        // also cover lines that are not returned.
        totals_.linesWithKeys += line.holdsKey ? 1 : 0;
        totals_.linesThatDiffer += line.difference.empty() ? 0 : 1;
        if (line.holdsKey || line.hides || !line.difference.empty()) {
            found.push_back(std::move(line));
        }
    }
    return found;
}

} // namespace marlet::tools
