/*
 * Decides from readings of a text field whether the live text stands at the caret before a paste,
 * and whether the paste arrived after it. `preflight` asks `anchorCheck`, which compares the field
 * with the original reading and with the anchor of the last verified paste; `verify` compares a
 * new reading with the expected one and sets the next anchor. The two share the proof passed in,
 * and change it just when they accept. Carets are UTF-16 units, so texts are converted before they
 * are cut or indexed. The detail functions report sizes, counts and flags, not the text itself.
 */
#include "delivery/NativeLiveTypingPastePolicy.hpp"

#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet::NativeLiveTypingPastePolicy {
namespace {

using platform::Text;

// Signed, so that lengths can be compared with carets and subtracted without wrapping round.
std::int64_t unitCount(std::string_view text) {
    return static_cast<std::int64_t>(Text::utf16Length(text));
}

// An empty placeholder does not count. Real text that equals the placeholder cannot be told from
// it and is treated as an empty field too.
bool showsPlaceholder(const FieldSnapshot& reading) {
    return reading.placeholder && !reading.placeholder->empty() && *reading.placeholder == reading.value;
}

// The real text and caret of a reading: a shown placeholder is an empty field with caret 0.
std::u16string realText(const FieldSnapshot& reading) {
    return showsPlaceholder(reading) ? std::u16string() : Text::toUtf16(reading.value);
}
std::optional<std::int64_t> realCaret(const FieldSnapshot& reading) {
    return showsPlaceholder(reading) ? std::optional<std::int64_t>(0) : reading.selStart;
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

// -1 stands for a missing value, which no real length can be.
std::string number(std::optional<std::int64_t> value) {
    return std::to_string(value.value_or(-1));
}

// The reading cut before the line feed that is its last unit, right after a collapsed caret.
std::optional<FieldSnapshot> withoutTerminalLF(const FieldSnapshot& reading, std::int64_t leastCaret) {
    // `preflight` passes 0 for `leastCaret` and `verify` passes 1, so the latter needs at least
    // one unit before the line feed. The bound also keeps a negative caret out of the cast below.
    if (reading.selLength != 0 || !reading.selStart || *reading.selStart < leastCaret ||
        showsPlaceholder(reading)) {
        return std::nullopt;
    }
    const std::u16string value = Text::toUtf16(reading.value);
    const auto caret = static_cast<std::size_t>(*reading.selStart);
    // "ab\n" with caret 2 has 3 units and is cut to "ab"; "ab\n\n" with caret 2 has 4 and is
    // refused. The size test comes first because it makes the index valid.
    if (value.size() != caret + 1 || value[caret] != u'\n') {
        return std::nullopt;
    }
    return FieldSnapshot{Text::toUtf8(std::u16string_view(value).substr(0, caret)), *reading.selStart, 0,
                         reading.placeholder};
}

// These strings must match the ones `anchorCheck` returns letter for letter: a reason reworded
// there but not here would turn from `unsupported` into `notPosted`.
constexpr std::array<std::string_view, 7> unprovableReasons = {
    "current-field-unreadable",         "original-field-unreadable", "original-caret-unreadable",
    "current-caret-unreadable",         "surrounding-field-changed", "live-region-does-not-match-prefix",
    "caret-advanced-by-live-text-only",
};

} // namespace

bool lastBlockHasText(std::string_view text) {
    const auto characters = Text::graphemes(text);
    const auto lastBreak = std::find_if(characters.rbegin(), characters.rend(), [](const std::string& c) {
        return Text::isLineBreak(std::string_view(c));
    });
    if (lastBreak == characters.rend()) {
        return true;
    }
    // Runs from the end back to the last break, without the break: "a\n b" answers true, "a\n "
    // false, and a text that ends in a break false because the range is empty.
    return std::any_of(characters.rbegin(), lastBreak,
                       [](const std::string& c) { return !Text::beginsWithWhitespace(c); });
}

std::optional<FieldSnapshot> fieldAfterInsertion(std::string_view text, const FieldSnapshot& reading) {
    // The selection must lie inside the shown text, since `replace` throws when its start is past
    // the end. This is tested on the raw value, before a placeholder is taken out.
    if (text.empty() || !reading.selStart || *reading.selStart < 0 || reading.selLength < 0 ||
        unitCount(reading.value) < *reading.selStart + reading.selLength) {
        return std::nullopt;
    }
    const bool placeholder = showsPlaceholder(reading);
    std::u16string value = realText(reading);
    // A placeholder is not part of the real text, so the insertion starts at 0 whatever the
    // reading's caret says: pasting "\n\n" over one gives "\n\n" with caret 2.
    const auto start = static_cast<std::size_t>(placeholder ? 0 : *reading.selStart);
    const auto length = static_cast<std::size_t>(placeholder ? 0 : reading.selLength);
    const std::u16string inserted = Text::toUtf16(text);
    value.replace(start, length, inserted);
    return FieldSnapshot{Text::toUtf8(value), static_cast<std::int64_t>(start + inserted.size()), 0,
                         reading.placeholder};
}

std::int64_t trailingLineBreakUnits(std::string_view text) {
    const std::u16string units = Text::toUtf16(text);
    std::int64_t count = 0;
    for (auto it = units.rbegin(); it != units.rend() && Text::isLineBreak(static_cast<char32_t>(*it));
         ++it) {
        ++count;
    }
    return count;
}

// Makes the same test as `withoutTerminalLF`, but does not rule out a shown placeholder.
bool endsWithSingleTerminalLF(const std::optional<FieldSnapshot>& reading) {
    if (!reading || reading->selLength != 0 || !reading->selStart || *reading->selStart < 0) {
        return false;
    }
    const std::u16string value = Text::toUtf16(reading->value);
    const auto caret = static_cast<std::size_t>(*reading->selStart);
    return value.size() == caret + 1 && value[caret] == u'\n';
}

bool caretAdvanced(std::int64_t units, const std::optional<FieldSnapshot>& base,
                   const FieldSnapshot& current) {
    if (units < 0 || !base || !base->selStart || *base->selStart < 0 || base->selLength < 0 ||
        current.selLength != 0 || !current.selStart || unitCount(current.value) < *current.selStart) {
        return false;
    }
    // With nothing typed since the base, the whole reading must be unchanged. Otherwise just the
    // caret is compared, and the text around it may differ.
    if (units == 0) {
        return current == *base;
    }
    // Typing replaces the selection, so the count starts at its beginning: a base with caret 4 and
    // 3 units selected, then 5 units typed, must give caret 9.
    return *current.selStart == *realCaret(*base) + units;
}

bool ourTextBehindOurParagraph(std::string_view typed, std::string_view paste,
                               const std::optional<CaretAnchor>& anchor, const FieldSnapshot& current) {
    // `breaksAfterCaret` is above 0 just when `verify` accepted a caret that stood before the
    // expected one; without such a gap there are no line breaks the editor could have dropped.
    if ((paste != "\n" && paste != "\n\n") || !anchor || anchor->breaksAfterCaret <= 0 ||
        anchor->field.selLength != 0 || !anchor->field.selStart || !current.selStart ||
        current.selLength != 0) {
        return false;
    }
    const std::u16string anchorValue = Text::toUtf16(anchor->field.value);
    const std::u16string typedUnits = Text::toUtf16(typed);
    const std::u16string now = Text::toUtf16(current.value);
    const std::int64_t g = *anchor->field.selStart;
    const auto anchorLength = static_cast<std::int64_t>(anchorValue.size());
    // Something must have been typed both up to the anchor and after it, which also keeps the
    // `substr` below in range. Behind the anchor's caret there may be no more units than the gap
    // `verify` measured.
    if (g < 0 || g > anchorLength || anchor->typedUnits <= 0 ||
        anchor->typedUnits >= static_cast<std::int64_t>(typedUnits.size()) ||
        anchor->breaksAfterCaret < anchorLength - g) {
        return false;
    }
    const auto at = static_cast<std::size_t>(g);
    // Anything but line breaks behind the anchor's caret would be text that the comparison below
    // leaves out, so it ends the proof.
    if (!std::all_of(anchorValue.begin() + g, anchorValue.end(),
                     [](char16_t unit) { return Text::isLineBreak(static_cast<char32_t>(unit)); })) {
        return false;
    }
    const std::u16string_view since =
        std::u16string_view(typedUnits).substr(static_cast<std::size_t>(anchor->typedUnits));
    const auto caret = static_cast<std::size_t>(*current.selStart);
    // Take an anchor "Hi\n\n" with caret 3 and 4 typed units. After "Yo" is typed the field must
    // read "Hi\nYo" with caret 3 + 2 = 5. A negative caret becomes a huge unsigned number and
    // fails the first test, and the test against the end keeps the `substr` calls in range.
    return caret == at + since.size() && caret == now.size() &&
           std::u16string_view(now).substr(0, at) == std::u16string_view(anchorValue).substr(0, at) &&
           std::u16string_view(now).substr(at) == since;
}

std::optional<bool> placeholderReplaced(const std::optional<FieldSnapshot>& original,
                                        const FieldSnapshot& current, std::string_view before,
                                        std::string_view paste) {
    if (!original) {
        return std::nullopt;
    }
    // The field counted as empty before, so the live text and the paste must now be all it holds.
    // A value that still equals the placeholder proves nothing, even if the same words were typed.
    return showsPlaceholder(*original) && original->selStart == 0 && original->selLength == 0 &&
           current.value != original->value && current.value == std::string(before) + std::string(paste) &&
           current.caretAtEnd();
}

std::optional<std::string> anchorCheck(std::string_view typed, const std::optional<FieldSnapshot>& original,
                                       const FieldSnapshot& current, const std::optional<CaretAnchor>& anchor,
                                       std::string_view paste) {
    if (!original) {
        return "original-field-unreadable";
    }
    if (!original->selStart) {
        return "original-caret-unreadable";
    }
    if (!current.selStart) {
        return "current-caret-unreadable";
    }
    // Either of these two proofs is enough. All that follows merely picks the refusal reason, but
    // the order still matters, because `outcomeForPreflightRefusal` chooses the outcome by that
    // reason.
    if (NativeLiveTypingFieldChecks::typedTextAtCaret(typed, *original, current) ||
        ourTextBehindOurParagraph(typed, paste, anchor, current)) {
        return std::nullopt;
    }
    if (typed.empty()) {
        return "field-or-caret-changed-from-original";
    }
    if (current.selLength != 0) {
        return "current-selection-is-not-collapsed";
    }
    if (*current.selStart < 0 || *current.selStart > unitCount(current.value)) {
        return "current-caret-out-of-bounds";
    }
    // The typed text does stand before the caret, yet the check against the original failed, so
    // the audit tells which part differs. `unreadable` leaves the switch for the return after it.
    if (NativeLiveTypingFieldChecks::textBeforeCaret(typed, current)) {
        using Kind = NativeLiveTypingAudit::Verdict::Kind;
        switch (NativeLiveTypingAudit::verdict(typed, original, current.value).kind) {
        case Kind::mismatch:
            return "live-region-does-not-match-prefix";
        case Kind::exact:
            return "original-caret-out-of-bounds";
        case Kind::fieldChanged:
            return "surrounding-field-changed";
        case Kind::unreadable:
            break;
        }
        return "current-field-unreadable";
    }
    // The typed text was not found before the caret, so the caret's movement is measured alone,
    // from the last verified paste or else from the original. With an anchor at caret 10 after 4
    // units and 9 units typed by now, it should stand at 15. Both answers refuse, but the first
    // maps to `unsupported` and the second to `notPosted`.
    const std::optional<FieldSnapshot> base = anchor ? std::optional(anchor->field) : original;
    const std::int64_t since = unitCount(typed) - (anchor ? anchor->typedUnits : 0);
    return caretAdvanced(since, base, current) ? "caret-advanced-by-live-text-only"
                                               : "live-prefix-not-at-current-caret";
}

std::optional<std::string> preflight(std::string_view typed, std::string_view paste,
                                     const std::optional<FieldSnapshot>& original,
                                     const FieldSnapshot& current, NativeLiveTypingParagraphProof& proof) {
    const auto reason = anchorCheck(typed, original, current, proof.anchor, paste);
    // The original may be cut once, before a paste has set an anchor, and just for an original
    // marked as taken at key down. In all other cases the first answer stands.
    if (!reason || !proof.originalIsKeyDown || proof.anchor || proof.originalWithoutTerminalLF || !original ||
        typed.empty()) {
        return reason;
    }
    // A field may show a line feed after the caret that is no text of the person's: a reading that
    // ends exactly in the typed text proves the original without it.
    const auto candidate = withoutTerminalLF(*original, 0);
    // For the original "ab\n" with caret 2 and "cd" typed, the candidate is "ab", and the field
    // must read exactly "abcd" with caret 2 + 2 = 4 at its end.
    if (!candidate || current.selLength != 0 || !current.selStart ||
        *current.selStart != unitCount(typed) + *candidate->selStart || !current.caretAtEnd() ||
        Text::toUtf16(current.value) != Text::toUtf16(candidate->value) + Text::toUtf16(typed)) {
        return reason;
    }
    // The shortened original has to pass the same check by itself, without an anchor. `proof` is
    // written after that, so a refusal leaves it as it was.
    if (anchorCheck(typed, candidate, current, std::nullopt, paste)) {
        return reason;
    }
    // For later calls here this is a mark that the cut was made; `preflight` goes on comparing
    // with the `original` it is passed.
    proof.originalWithoutTerminalLF = candidate;
    return std::nullopt;
}

bool verify(const Verification& check, NativeLiveTypingParagraphProof& proof) {
    if (!check.current) {
        return false;
    }
    const FieldSnapshot& now = *check.current;
    const FieldSnapshot& expected = check.expected;
    // The text must match exactly, but the caret may lag inside the paste's trailing breaks if it
    // was expected at the very end. For "Hi\n\n" after a paste of "\n\n", carets 4 and 3 pass and
    // 2 does not; after a single "\n" there is no room to lag.
    const bool landed =
        now.value == expected.value && now.selLength == 0 && now.selStart && expected.selStart &&
        (*now.selStart == *expected.selStart ||
         (*expected.selStart == unitCount(expected.value) && *expected.selStart - *now.selStart > 0 &&
          *expected.selStart - *now.selStart < trailingLineBreakUnits(check.paste)));
    // An unreadable original answers none, which counts as no proof.
    const bool placeholderOK =
        check.allowPlaceholder &&
        placeholderReplaced(check.original, now, check.before, check.paste).value_or(false);
    std::optional<FieldSnapshot> candidate;
    // A line feed may be discounted just at the first paste into an unchanged original: no live
    // text before it, no anchor, no earlier cut. The paste's last block must hold text, so that
    // the missing line feed cannot be one of the paste's own.
    if (check.allowNormalisation && check.before.empty() && !proof.anchor &&
        !proof.originalWithoutTerminalLF && check.base && check.base == check.original &&
        !check.paste.empty() && lastBlockHasText(check.paste)) {
        candidate = withoutTerminalLF(*check.base, 1);
        const std::u16string expectedUnits = Text::toUtf16(expected.value);
        // With the base "ab\n" at caret 2 and the paste "\n\nc", `expected` is "ab\n\nc\n" with
        // caret 5, and the reading accepted here is "ab\n\nc" with caret 5. An insertion that
        // could not be computed is none, which differs from `expected` and drops the candidate.
        if (candidate && (fieldAfterInsertion(check.paste, *check.base) != expected || now.selLength != 0 ||
                          now.selStart != expected.selStart || !now.caretAtEnd() || expectedUnits.empty() ||
                          Text::toUtf16(now.value) !=
                              std::u16string_view(expectedUnits).substr(0, expectedUnits.size() - 1))) {
            candidate.reset();
        }
    }
    if (!landed && !placeholderOK && !candidate) {
        return false;
    }
    if (candidate) {
        proof.originalWithoutTerminalLF = candidate;
    }
    // `typedUnits` includes this paste, so the next check can split off what was typed since. The
    // last value is the caret's lag, 4 - 3 = 1 in the "Hi\n\n" case and 0 when the caret is where
    // it was expected.
    proof.anchor = CaretAnchor{now, unitCount(check.before) + unitCount(check.paste),
                               expected.selStart.value_or(0) - now.selStart.value_or(0)};
    return true;
}

// A reason that is not in the list, an unknown one included, gives `notPosted`.
NativeLiveTypingPasteOutcome outcomeForPreflightRefusal(std::string_view reason) {
    return std::find(unprovableReasons.begin(), unprovableReasons.end(), reason) != unprovableReasons.end()
               ? NativeLiveTypingPasteOutcome::unsupported
               : NativeLiveTypingPasteOutcome::notPosted;
}

std::string preflightDetail(std::string_view typed, std::string_view paste,
                            const std::optional<FieldSnapshot>& original,
                            const std::optional<FieldSnapshot>& current,
                            const NativeLiveTypingParagraphProof& proof) {
    std::string detail = "typedUTF16=" + std::to_string(unitCount(typed));
    detail += " originalUTF16=" + number(original ? std::optional(unitCount(original->value)) : std::nullopt);
    detail += " originalCaret=" + number(original ? original->selStart : std::nullopt);
    detail += " originalSelection=" + number(original ? std::optional(original->selLength) : std::nullopt);
    detail += " currentUTF16=" + number(current ? std::optional(unitCount(current->value)) : std::nullopt);
    detail += " currentCaret=" + number(current ? current->selStart : std::nullopt);
    detail += " currentSelection=" + number(current ? std::optional(current->selLength) : std::nullopt);
    detail +=
        " prefixAtCaret=" + flag(current && NativeLiveTypingFieldChecks::textBeforeCaret(typed, *current));
    // Without an anchor these entries are left out altogether, so the number of entries in the
    // text varies.
    if (proof.anchor) {
        detail += " anchorUTF16=" + std::to_string(unitCount(proof.anchor->field.value));
        detail += " anchorCaret=" + number(proof.anchor->field.selStart);
        detail += " typedSinceAnchorUTF16=" + std::to_string(unitCount(typed) - proof.anchor->typedUnits);
        detail += " pastingUTF16=" + std::to_string(unitCount(paste));
        detail += " pastingTwoLineBreaks=" + flag(paste == "\n\n");
        detail += " ourTextBehindOurParagraph=" +
                  flag(current && ourTextBehindOurParagraph(typed, paste, proof.anchor, *current));
    }
    detail += " originalSuffixSingleLF=" + flag(endsWithSingleTerminalLF(original));
    detail += " terminalLFNormalized=" + flag(proof.originalWithoutTerminalLF.has_value());
    return detail;
}

std::string verifyDetail(const std::optional<FieldSnapshot>& base, const FieldSnapshot& expected,
                         const std::optional<FieldSnapshot>& current) {
    const std::u16string wanted = Text::toUtf16(expected.value);
    if (!current) {
        return "currentReadable=false expectedUTF16=" + std::to_string(wanted.size());
    }
    const std::u16string now = Text::toUtf16(current->value);
    const std::u16string baseText = base ? realText(*base) : std::u16string();
    // `a` is the base's caret and marks where its kept prefix ends; -1 means there is no base or
    // no caret.
    const std::int64_t a = base ? realCaret(*base).value_or(-1) : -1;
    bool basePrefixEqual = false;
    std::u16string tail;
    // `substr` throws past the end, so the caret must lie inside both texts. If it does not, the
    // prefix is reported as unequal and the tail counts stay 0.
    if (a >= 0 && a <= static_cast<std::int64_t>(baseText.size()) &&
        a <= static_cast<std::int64_t>(now.size())) {
        const auto at = static_cast<std::size_t>(a);
        basePrefixEqual =
            std::u16string_view(baseText).substr(0, at) == std::u16string_view(now).substr(0, at);
        tail = now.substr(at);
    }
    std::int64_t newlines = 0;
    std::int64_t whitespace = 0;
    std::int64_t visible = 0;
    // Counts grapheme clusters, unlike the unit counts further down: a character made of two
    // surrogates is one here.
    for (const std::string& character : Text::graphemes(Text::toUtf8(tail))) {
        if (Text::isLineBreak(std::string_view(character))) {
            ++newlines;
        } else if (Text::beginsWithWhitespace(character)) {
            ++whitespace;
        } else {
            ++visible;
        }
    }
    std::string detail =
        "currentReadable=true baseUTF16=" + std::to_string(baseText.size()) +
        " expectedUTF16=" + std::to_string(wanted.size()) + " currentUTF16=" + std::to_string(now.size()) +
        " expectedCaret=" + number(expected.selStart) + " currentCaret=" + number(current->selStart) +
        " currentSelection=" + std::to_string(current->selLength) +
        " basePrefixEqual=" + flag(basePrefixEqual) + " tailNewlines=" + std::to_string(newlines) +
        " tailWhitespace=" + std::to_string(whitespace) + " tailVisible=" + std::to_string(visible) +
        " valueEqual=" + flag(current->value == expected.value);

    // Units are compared place by place, with no realignment. "abc" against "xabc" differs at all
    // 3 common places plus 1 unit of length, so `diffUTF16` is 4 for a single added letter.
    const std::size_t common = std::min(wanted.size(), now.size());
    std::int64_t differing = 0;
    std::int64_t spaceNBSP = 0;
    std::int64_t otherWhitespace = 0;
    std::int64_t visibleUnits = 0;
    std::optional<std::size_t> first;
    const auto isSurrogate = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; };
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = wanted[i];
        const char16_t y = now[i];
        if (x == y) {
            continue;
        }
        ++differing;
        first = first.value_or(i);
        // Swaps between a space and a no-break space are counted apart, so that `spaceNBSPOnly`
        // can show a paste that differs in nothing else.
        if ((x == u' ' && y == u'\u00a0') || (x == u'\u00a0' && y == u' ')) {
            // Half of a surrogate pair is no character by itself, so it goes to the visible units
            // without being asked about white space.
            ++spaceNBSP;
        } else if (!isSurrogate(x) && !isSurrogate(y) && Text::isWhitespace(x) && Text::isWhitespace(y)) {
            ++otherWhitespace;
        } else {
            ++visibleUnits;
        }
    }
    const std::size_t lengthGap = std::max(wanted.size(), now.size()) - common;
    // One text is the beginning of the other: "ab" against "abc" first differs at 2, where the
    // shorter ends.
    if (!first && lengthGap > 0) {
        first = common;
    }
    const std::int64_t expectedCaret = expected.selStart.value_or(-1);
    std::string region = "none";
    if (first) {
        const auto d = static_cast<std::int64_t>(*first);
        // With the base caret at 2 and the expected caret at 5, a difference at 1 is in the
        // prefix, at 4 in the insertion and at 5 in the suffix. Without a base, `a` is -1 and no
        // difference falls in the prefix.
        region = d < a ? "prefix" : d < expectedCaret ? "inserted" : "suffix";
    }
    bool insertedEqual = false;
    bool originalSuffixEqual = false;
    bool baseSuffixSingleLF = false;
    const auto e = static_cast<std::size_t>(std::max<std::int64_t>(expectedCaret, 0));
    // `e` was raised to at least 0 before its cast, and these bounds keep the `substr` calls
    // valid; when they fail, the three flags stay false.
    if (expected.selStart && a >= 0 && e <= wanted.size() && e <= now.size()) {
        const auto b = static_cast<std::size_t>(a);
        // `b <= e` has to come first, or `e - b` would wrap round.
        insertedEqual = b <= e && std::u16string_view(wanted).substr(b, e - b) ==
                                      std::u16string_view(now).substr(b, e - b);
        originalSuffixEqual = std::u16string_view(wanted).substr(e) == std::u16string_view(now).substr(e);
        baseSuffixSingleLF = b <= baseText.size() && std::u16string_view(baseText).substr(b) == u"\n";
    }
    detail += " diffUTF16=" + std::to_string(differing + static_cast<std::int64_t>(lengthGap));
    detail += " firstDiffRegion=" + region;
    detail += " spaceNBSPUnits=" + std::to_string(spaceNBSP);
    detail += " otherWhitespaceUnits=" + std::to_string(otherWhitespace);
    detail += " visibleUnits=" + std::to_string(visibleUnits);
    // Equal texts answer false, because at least one difference is required.
    detail +=
        " spaceNBSPOnly=" + flag(wanted.size() == now.size() && differing > 0 && spaceNBSP == differing);
    detail += " caseFoldEqual=" + flag(Text::lowercased(current->value) == Text::lowercased(expected.value));
    detail += " insertedEqual=" + flag(insertedEqual);
    detail += " originalSuffixEqual=" + flag(originalSuffixEqual);
    detail += " baseSuffixSingleLF=" + flag(baseSuffixSingleLF);
    return detail;
}

std::optional<std::string> leadingBreakBatch(const std::vector<std::string>& queued,
                                             bool needsFollowingText) {
    if (queued.empty() || !Text::isLineBreak(std::string_view(queued.front()))) {
        return std::nullopt;
    }
    std::string batch;
    for (const std::string& character : queued) {
        // For the queue "\n", "\n", "a" the batch is "\n\n", or "\n\na" when following text is
        // needed. For "\n", " ", "a" it is "\n" or "\n a": the space ends the run in the first
        // case and belongs to it in the second.
        if (needsFollowingText ? !Text::beginsWithWhitespace(character)
                               : !Text::isLineBreak(std::string_view(character))) {
            if (needsFollowingText) {
                return batch + character;
            }
            break;
        }
        batch += character;
    }
    // The queue ran out before a character that is not white space, so nothing can go out yet. The
    // queue itself is not changed here in either case.
    if (needsFollowingText) {
        return std::nullopt;
    }
    return batch;
}

} // namespace marlet::NativeLiveTypingPastePolicy
