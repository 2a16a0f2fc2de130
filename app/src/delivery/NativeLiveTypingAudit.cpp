#include "delivery/NativeLiveTypingAudit.hpp"

#include "keyexit/CharacterDistance.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::NativeLiveTypingAudit {
namespace {

using platform::Text;

bool isWordCharacter(std::string_view character) {
    const auto points = Text::codePoints(character);
    return !points.empty() && (Text::isLetter(points.front()) || Text::isNumber(points.front()));
}

std::int64_t totalOf(const std::map<CharacterClass, std::int64_t>& counts) {
    std::int64_t total = 0;
    for (const auto& [kind, count] : counts) {
        total += count;
    }
    return total;
}

std::string describeCounts(std::string_view label, const std::map<CharacterClass, std::int64_t>& counts) {
    std::vector<std::string> parts;
    for (const auto& [kind, count] : counts) {
        if (count > 0) {
            parts.push_back(std::string(rawValue(kind)) + " " + std::to_string(count));
        }
    }
    return std::string(label) + " " + std::to_string(totalOf(counts)) + " (" + Text::joined(parts, ", ") +
           ")";
}

enum class AlignmentStep { match, substitute, lose, add };

// The steps of a cheapest alignment of the two middles, from the start, preferring a match, then a
// substitution, then a lost typed character, then an extra field character.
std::vector<AlignmentStep> alignmentSteps(const std::vector<std::string>& typed,
                                          const std::vector<std::string>& found) {
    const std::size_t g = typed.size();
    const std::size_t h = found.size();
    const std::size_t width = h + 1;
    std::vector<std::int32_t> cost((g + 1) * width);
    for (std::size_t j = 0; j <= h; ++j) {
        cost[j] = static_cast<std::int32_t>(j);
    }
    for (std::size_t i = 1; i <= g; ++i) {
        cost[i * width] = static_cast<std::int32_t>(i);
        for (std::size_t j = 1; j <= h; ++j) {
            const std::int32_t diagonal =
                cost[(i - 1) * width + j - 1] + (typed[i - 1] == found[j - 1] ? 0 : 1);
            cost[i * width + j] =
                std::min({cost[(i - 1) * width + j] + 1, cost[i * width + j - 1] + 1, diagonal});
        }
    }
    std::vector<AlignmentStep> steps;
    std::size_t i = g;
    std::size_t j = h;
    while (i > 0 || j > 0) {
        const std::int32_t here = cost[i * width + j];
        if (i > 0 && j > 0 && typed[i - 1] == found[j - 1] && here == cost[(i - 1) * width + j - 1]) {
            steps.push_back(AlignmentStep::match);
            --i;
            --j;
        } else if (i > 0 && j > 0 && here == cost[(i - 1) * width + j - 1] + 1) {
            steps.push_back(AlignmentStep::substitute);
            --i;
            --j;
        } else if (i > 0 && here == cost[(i - 1) * width + j] + 1) {
            steps.push_back(AlignmentStep::lose);
            --i;
        } else {
            steps.push_back(AlignmentStep::add);
            --j;
        }
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

} // namespace

CharacterClass characterClass(std::string_view character) {
    const auto points = Text::codePoints(character);
    if (points.empty()) {
        return CharacterClass::punctuation;
    }
    const char32_t first = points.front();
    if (Text::isLineBreak(first)) {
        return CharacterClass::newline;
    }
    if (Text::isWhitespace(first)) {
        return CharacterClass::space;
    }
    if (Text::isLetter(first)) {
        return CharacterClass::letter;
    }
    if (Text::isNumber(first)) {
        return CharacterClass::digit;
    }
    return CharacterClass::punctuation;
}

std::string_view rawValue(CharacterClass characterClass) {
    switch (characterClass) {
    case CharacterClass::space:
        return "space";
    case CharacterClass::newline:
        return "newline";
    case CharacterClass::letter:
        return "letter";
    case CharacterClass::digit:
        return "digit";
    case CharacterClass::punctuation:
        break;
    }
    return "punctuation";
}

std::optional<std::string> insertedText(const FieldSnapshot& before, std::string_view fieldValue) {
    if (!before.selStart) {
        return std::nullopt;
    }
    const bool placeholderShown =
        before.placeholder && !before.placeholder->empty() && *before.placeholder == before.value;
    const std::u16string old = placeholderShown ? std::u16string() : Text::toUtf16(before.value);
    const std::int64_t start = placeholderShown ? 0 : *before.selStart;
    const std::int64_t length = placeholderShown ? 0 : before.selLength;
    if (start < 0 || length < 0 || static_cast<std::int64_t>(old.size()) < start + length) {
        return std::nullopt;
    }
    const std::u16string_view prefix = std::u16string_view(old).substr(0, static_cast<std::size_t>(start));
    const std::u16string_view suffix =
        std::u16string_view(old).substr(static_cast<std::size_t>(start + length));
    const std::u16string now = Text::toUtf16(fieldValue);
    if (now.size() < prefix.size() + suffix.size() || !now.starts_with(prefix) || !now.ends_with(suffix)) {
        return std::nullopt;
    }
    return Text::toUtf8(
        std::u16string_view(now).substr(prefix.size(), now.size() - prefix.size() - suffix.size()));
}

Verdict verdict(std::string_view typed, const std::optional<FieldSnapshot>& before,
                const std::optional<std::string>& fieldValue) {
    if (!fieldValue) {
        return Verdict::unreadable();
    }
    const auto typedCharacters = Text::graphemes(typed);
    const auto window = DeliveryRepair::presenceWindow(static_cast<std::int64_t>(typedCharacters.size()));
    if (before && before->selStart) {
        const auto inserted = insertedText(*before, *fieldValue);
        if (!inserted) {
            return Verdict::fieldChanged();
        }
        if (Text::canonicallyEqual(*inserted, typed)) {
            return Verdict::exact();
        }
        const auto insertedCharacters = Text::graphemes(*inserted);
        if (static_cast<std::int64_t>(insertedCharacters.size()) <= window) {
            return Verdict::mismatch(editDistance(typedCharacters, insertedCharacters));
        }
        return Verdict::fieldChanged();
    }
    if (Text::nfc(*fieldValue).find(Text::nfc(typed)) != std::string::npos) {
        return Verdict::exact();
    }
    const auto all = Text::graphemes(*fieldValue);
    const auto tail = std::min<std::int64_t>(window, static_cast<std::int64_t>(all.size()));
    const std::vector<std::string> last(all.end() - tail, all.end());
    return Verdict::mismatch(DeliveryRepair::substringDistance(typedCharacters, last));
}

LocatedVerdict verdictAgainstBases(std::string_view typed, const std::optional<FieldSnapshot>& before,
                                   const std::vector<std::optional<FieldSnapshot>>& bases,
                                   const std::optional<std::string>& fieldValue) {
    const Verdict first = verdict(typed, before, fieldValue);
    if (!fieldValue || !before || !before->selStart || first == Verdict::exact()) {
        return {first, 0};
    }
    for (std::size_t i = 0; i < bases.size(); ++i) {
        if (!bases[i]) {
            continue;
        }
        const auto inserted = insertedText(*bases[i], *fieldValue);
        if (inserted && Text::canonicallyEqual(*inserted, typed)) {
            return {Verdict::exact(), static_cast<std::int64_t>(i + 1)};
        }
    }
    return {first, 0};
}

bool isInsertionAtCaret(std::string_view text, const FieldSnapshot& before, const FieldSnapshot& now) {
    if (now == before) {
        return true;
    }
    if (text.empty() || before.selLength != 0 || !before.selStart || !now.selStart) {
        return false;
    }
    const std::u16string old = Text::toUtf16(before.value);
    const std::u16string current = Text::toUtf16(now.value);
    const auto d = static_cast<std::int64_t>(current.size()) - static_cast<std::int64_t>(old.size());
    const std::int64_t caret = *now.selStart;
    if (d <= 0 || static_cast<std::int64_t>(Text::utf16Length(text)) < d || caret < d ||
        caret > static_cast<std::int64_t>(current.size()) || *before.selStart != caret - d) {
        return false;
    }
    std::u16string without = current;
    without.erase(static_cast<std::size_t>(caret - d), static_cast<std::size_t>(d));
    return without == old;
}

std::int64_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return CharacterDistance::levenshtein(a, b);
}

namespace {

std::optional<std::vector<DifferingRun>> runsBetween(const std::vector<std::string>& written,
                                                     const std::vector<std::string>& found) {
    const std::size_t n = written.size();
    const std::size_t m = found.size();
    const std::size_t shorter = std::min(n, m);
    std::size_t prefix = 0;
    while (prefix < shorter && written[prefix] == found[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (prefix + suffix < shorter && written[n - 1 - suffix] == found[m - 1 - suffix]) {
        ++suffix;
    }
    const std::vector<std::string> typedMiddle(written.begin() + static_cast<std::ptrdiff_t>(prefix),
                                               written.end() - static_cast<std::ptrdiff_t>(suffix));
    const std::vector<std::string> foundMiddle(found.begin() + static_cast<std::ptrdiff_t>(prefix),
                                               found.end() - static_cast<std::ptrdiff_t>(suffix));
    const auto cells =
        static_cast<std::int64_t>(typedMiddle.size() + 1) * static_cast<std::int64_t>(foundMiddle.size() + 1);
    if (cells > maximumAlignmentCells) {
        return std::nullopt;
    }
    std::vector<DifferingRun> runs;
    std::optional<DifferingRun> open;
    bool touchesBoundary = false;
    std::size_t typedAt = 0;
    std::size_t foundAt = 0;
    const auto close = [&] {
        if (!open) {
            return;
        }
        const std::size_t offset = static_cast<std::size_t>(open->offset);
        const std::size_t after = prefix + typedAt;
        open->atWordBoundary = touchesBoundary || offset == 0 || !isWordCharacter(written[offset - 1]) ||
                               after >= n || !isWordCharacter(written[after]);
        runs.push_back(std::move(*open));
        open.reset();
    };
    const auto count = [&](std::map<CharacterClass, std::int64_t>& into, const std::string& character) {
        ++into[characterClass(character)];
        touchesBoundary = touchesBoundary || !isWordCharacter(character);
    };
    for (const AlignmentStep step : alignmentSteps(typedMiddle, foundMiddle)) {
        if (step == AlignmentStep::match) {
            close();
            ++typedAt;
            ++foundAt;
            continue;
        }
        if (!open) {
            open = DifferingRun{static_cast<std::int64_t>(prefix + typedAt), {}, {}, false};
            touchesBoundary = false;
        }
        if (step != AlignmentStep::add) {
            count(open->lost, typedMiddle[typedAt++]);
        }
        if (step != AlignmentStep::lose) {
            count(open->extra, foundMiddle[foundAt++]);
        }
    }
    close();
    return runs;
}

} // namespace

std::optional<std::vector<DifferingRun>> differingRuns(std::string_view typed, std::string_view delivered) {
    return runsBetween(Text::graphemes(typed), Text::graphemes(delivered));
}

std::string describeRuns(const std::vector<DifferingRun>& runs, std::size_t limit) {
    std::int64_t lost = 0;
    std::int64_t extra = 0;
    std::vector<std::string> items;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const DifferingRun& run = runs[i];
        lost += totalOf(run.lost);
        extra += totalOf(run.extra);
        if (i >= limit) {
            continue;
        }
        std::vector<std::string> parts{"@" + std::to_string(run.offset)};
        if (totalOf(run.lost) > 0) {
            parts.push_back(describeCounts("lost", run.lost));
        }
        if (totalOf(run.extra) > 0) {
            parts.push_back(describeCounts("extra", run.extra));
        }
        parts.emplace_back(run.atWordBoundary ? "at a word boundary" : "inside a word");
        items.push_back(Text::joined(parts, " "));
    }
    if (runs.size() > limit) {
        items.push_back("+" + std::to_string(runs.size() - limit) + " more");
    }
    return std::to_string(runs.size()) + " run(s), lost " + std::to_string(lost) + ", extra " +
           std::to_string(extra) + ": " + Text::joined(items, "; ");
}

std::string verdictLine(const Verdict& verdict, std::int64_t typedCount) {
    switch (verdict.kind) {
    case Verdict::Kind::exact:
        return "exact";
    case Verdict::Kind::fieldChanged:
        return "field changed around the insert point";
    case Verdict::Kind::unreadable:
        return "field unreadable (AX gives no value)";
    case Verdict::Kind::mismatch:
        break;
    }
    return "MISMATCH, " + std::to_string(verdict.differing) + " of " + std::to_string(typedCount) +
           " characters differ";
}

std::string runsLine(std::string_view typed, const std::optional<FieldSnapshot>& before,
                     const std::optional<std::string>& fieldValue) {
    if (!fieldValue) {
        return "runs not located: the field is unreadable";
    }
    if (!before || !before->selStart) {
        return "runs not located: no caret at key-down";
    }
    const auto inserted = insertedText(*before, *fieldValue);
    if (!inserted) {
        return "runs not located: the field changed around the insert point";
    }
    // Split once: the window check counts the characters the alignment then compares.
    const auto written = Text::graphemes(typed);
    const auto found = Text::graphemes(*inserted);
    if (static_cast<std::int64_t>(found.size()) >
        DeliveryRepair::presenceWindow(static_cast<std::int64_t>(written.size()))) {
        return "runs not located: the field changed around the insert point";
    }
    if (const auto runs = runsBetween(written, found)) {
        return describeRuns(*runs, 8);
    }
    return Text::canonicallyEqual(*inserted, typed) ? "no differing run"
                                                    : "runs not located: the span is too long to align";
}

} // namespace marlet::NativeLiveTypingAudit
