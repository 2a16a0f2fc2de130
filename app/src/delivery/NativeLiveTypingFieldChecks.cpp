/*
 * Compares live typing's text with one or two readings of a field to tell whether it still stands
 * where it was written. The checks build on each other: a slice of the value up to a collapsed
 * caret serves the exact and the anchored comparison, and the prefix search in Paste is the
 * fallback when the caret has moved. Text is converted to UTF-16 before it is sliced, so that
 * offsets agree with the reading's caret. Missing or out-of-range positions give false or no
 * result before a slice is taken.
 */
#include "delivery/NativeLiveTypingFieldChecks.hpp"

#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/Paste.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::NativeLiveTypingFieldChecks {
namespace {

using platform::Text;

// The value's units before a collapsed caret that lies within it.
std::optional<std::u16string> beforeCaret(const FieldSnapshot& snapshot) {
    if (!snapshot.selStart || snapshot.selLength != 0 || *snapshot.selStart < 0) {
        return std::nullopt;
    }
    std::u16string value = Text::toUtf16(snapshot.value);
    const auto caret = static_cast<std::size_t>(*snapshot.selStart);
    if (caret > value.size()) {
        return std::nullopt;
    }
    value.resize(caret);
    return value;
}

std::int64_t unitsOf(std::string_view text) {
    return static_cast<std::int64_t>(Text::utf16Length(text));
}

} // namespace

bool textBeforeCaret(std::string_view text, const FieldSnapshot& snapshot) {
    const auto head = beforeCaret(snapshot);
    return !text.empty() && head && head->ends_with(Text::toUtf16(text));
}

bool typedTextAtCaret(std::string_view text, const FieldSnapshot& keyDown, const FieldSnapshot& later) {
    // The key-down selection may cover text, but it must lie inside the value. This holds for an
    // empty text too, so an unknown caret fails even when both readings are equal.
    if (!keyDown.selStart || *keyDown.selStart < 0 || keyDown.selLength < 0 ||
        *keyDown.selStart + keyDown.selLength > unitsOf(keyDown.value)) {
        return false;
    }
    if (text.empty()) {
        return keyDown == later;
    }
    // Two conditions: the text ends at the later caret, and the audit finds the change since
    // key-down to be exactly this text.
    return textBeforeCaret(text, later) && NativeLiveTypingAudit::verdict(text, keyDown, later.value) ==
                                               NativeLiveTypingAudit::Verdict::exact();
}

bool textStandsAt(std::string_view text, std::optional<std::int64_t> start, const FieldSnapshot& snapshot,
                  std::int64_t minimumA, std::int64_t minimumB, bool refused) {
    if (!start || refused || text.empty() || *start < 0) {
        return false;
    }
    const std::u16string value = Text::toUtf16(snapshot.value);
    const std::u16string wanted = Text::toUtf16(text);
    const auto length = static_cast<std::int64_t>(value.size());
    // The first test keeps the slice below inside the value. The minimums concern the length of
    // the whole value, not the place of the text.
    if (*start + static_cast<std::int64_t>(wanted.size()) > length || length < minimumA + minimumB) {
        return false;
    }
    return std::u16string_view(value).substr(static_cast<std::size_t>(*start), wanted.size()) == wanted;
}

bool insertionOnly(const FieldSnapshot& before, const FieldSnapshot& after) {
    if (!before.selStart || !after.selStart || before.selLength != 0) {
        return false;
    }
    const std::u16string old = Text::toUtf16(before.value);
    const std::u16string now = Text::toUtf16(after.value);
    const std::int64_t caret = *before.selStart;
    if (caret < 0 || caret > static_cast<std::int64_t>(old.size()) || caret > *after.selStart ||
        now.size() < old.size()) {
        return false;
    }
    const auto at = static_cast<std::size_t>(caret);
    // With "abcd", caret 2 and now "abXYcd", two units were added, so "ab" must match before the
    // caret and "cd" from unit 4 on. Equal values pass with nothing added, and what was inserted
    // is not examined.
    const std::size_t added = now.size() - old.size();
    return std::u16string_view(now).substr(0, at) == std::u16string_view(old).substr(0, at) &&
           std::u16string_view(now).substr(at + added) == std::u16string_view(old).substr(at);
}

bool caretAnchorMatches(std::string_view text, const FieldSnapshot& snapshot) {
    const std::u16string units = Text::toUtf16(text);
    const auto head = beforeCaret(snapshot);
    if (units.empty() || !head) {
        return false;
    }
    // A text shorter than the tail is compared whole. The size test comes first so that the
    // subtraction cannot wrap when fewer units stand before the caret.
    const std::size_t k = std::min<std::size_t>(units.size(), NativeLiveTypingAudit::tailUTF16);
    return head->size() >= k && std::u16string_view(*head).substr(head->size() - k) ==
                                    std::u16string_view(units).substr(units.size() - k);
}

bool textBeforeCaretOrLocated(std::string_view text, const std::optional<FieldSnapshot>& reference,
                              const FieldSnapshot& snapshot) {
    // The search result counts only if the text is also found in the reference reading, so a match
    // in the current reading alone is not enough.
    return textBeforeCaret(text, snapshot) ||
           (Paste::locateTextInField(text, reference) && Paste::locateTextInField(text, snapshot));
}

std::optional<FieldSnapshot> withoutTextBeforeCaret(std::string_view text, const FieldSnapshot& snapshot) {
    if (!textBeforeCaret(text, snapshot)) {
        return std::nullopt;
    }
    std::u16string value = Text::toUtf16(snapshot.value);
    const auto length = Text::utf16Length(text);
    // textBeforeCaret has already shown that the caret exists, is in range and has the whole text
    // before it, so this cannot go below zero. Taking "world" out of "hello world" at caret 11
    // leaves "hello " with the caret at 6.
    const auto start = static_cast<std::size_t>(*snapshot.selStart) - length;
    value.erase(start, length);
    return FieldSnapshot{Text::toUtf8(value), static_cast<std::int64_t>(start), 0, std::nullopt};
}

std::optional<std::int64_t> locateWritten(std::string_view text,
                                          const std::optional<FieldSnapshot>& reference,
                                          const FieldSnapshot& snapshot) {
    // Text still right before the caret gives no result either, so callers that need both cases
    // test for that one separately.
    if (textBeforeCaret(text, snapshot) || !Paste::locateTextInField(text, reference)) {
        return std::nullopt;
    }
    return Paste::locateTextInField(text, snapshot);
}

bool witnessInField(std::string_view witness, const FieldSnapshot& snapshot,
                    const std::optional<FieldSnapshot>& reference, bool personTyped) {
    if (unitsOf(witness) >= NativeLiveTypingAudit::minimumTypedUTF16) {
        if (caretAnchorMatches(witness, snapshot) || locateWritten(witness, reference, snapshot)) {
            return true;
        }
        // The witness may also be proven through the reference: it stood at the caret then, and
        // since then the field is unchanged or has only gained units at that caret.
        return reference && caretAnchorMatches(witness, *reference) &&
               (reference->value == snapshot.value || insertionOnly(*reference, snapshot));
    }
    // A short witness could easily match by chance, so it needs an unchanged value and the anchor
    // at the caret in both readings.
    return !personTyped && reference && caretAnchorMatches(witness, *reference) &&
           reference->value == snapshot.value && caretAnchorMatches(witness, snapshot);
}

} // namespace marlet::NativeLiveTypingFieldChecks
