#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// How a multiline paste of live typing ended.
enum class NativeLiveTypingPasteOutcome { inserted, unsupported, notPosted, unverified };

// The proof a paragraph paste leaves in its target: the reading after the last verified paste, and
// the original reading without a terminal line feed the field showed was not real text.
struct NativeLiveTypingParagraphProof {
    struct CaretAnchor {
        DeliveryRepair::FieldSnapshot field;
        std::int64_t typedUnits = 0;
        std::int64_t breaksAfterCaret = 0;

        bool operator==(const CaretAnchor&) const = default;
    };

    std::optional<CaretAnchor> anchor;
    std::optional<DeliveryRepair::FieldSnapshot> originalWithoutTerminalLF;
    bool originalIsKeyDown = true;

    bool operator==(const NativeLiveTypingParagraphProof&) const = default;
};

// The rules of a paragraph paste: whether the field proves that the live text stands where live
// typing left it (preflight), whether a paste landed (verify), and the diagnostic texts of both.
// Positions are UTF-16 units; a reading that shows its placeholder counts as empty with caret 0;
// none stands for an unreadable field. Pure, except for the proof passed in for update.
namespace NativeLiveTypingPastePolicy {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;
using CaretAnchor = NativeLiveTypingParagraphProof::CaretAnchor;

// After the last line break there is a character that is not white space (or there is none).
bool lastBlockHasText(std::string_view text);
// The reading with the text in place of its selection, the caret after it.
std::optional<FieldSnapshot> fieldAfterInsertion(std::string_view text, const FieldSnapshot& reading);
std::int64_t trailingLineBreakUnits(std::string_view text);
bool endsWithSingleTerminalLF(const std::optional<FieldSnapshot>& reading);
bool caretAdvanced(std::int64_t units, const std::optional<FieldSnapshot>& base,
                   const FieldSnapshot& current);
// The editor dropped the line breaks behind our paragraph and the text typed since the last paste
// continues right behind it.
bool ourTextBehindOurParagraph(std::string_view typed, std::string_view paste,
                               const std::optional<CaretAnchor>& anchor, const FieldSnapshot& current);
// None when the original is unreadable.
std::optional<bool> placeholderReplaced(const std::optional<FieldSnapshot>& original,
                                        const FieldSnapshot& current, std::string_view before,
                                        std::string_view paste);
// A refusal reason, or none when the field proves the live text.
std::optional<std::string> anchorCheck(std::string_view typed, const std::optional<FieldSnapshot>& original,
                                       const FieldSnapshot& current, const std::optional<CaretAnchor>& anchor,
                                       std::string_view paste);
std::optional<std::string> preflight(std::string_view typed, std::string_view paste,
                                     const std::optional<FieldSnapshot>& original,
                                     const FieldSnapshot& current, NativeLiveTypingParagraphProof& proof);
struct Verification {
    const FieldSnapshot& expected;
    std::string_view paste;
    std::string_view before; // the live text written before this paste
    const std::optional<FieldSnapshot>& current;
    const std::optional<FieldSnapshot>& original;
    const std::optional<FieldSnapshot>& base;
    bool allowPlaceholder = false;
    bool allowNormalisation = false;
};
bool verify(const Verification& check, NativeLiveTypingParagraphProof& proof);
NativeLiveTypingPasteOutcome outcomeForPreflightRefusal(std::string_view reason);
std::string preflightDetail(std::string_view typed, std::string_view paste,
                            const std::optional<FieldSnapshot>& original,
                            const std::optional<FieldSnapshot>& current,
                            const NativeLiveTypingParagraphProof& proof);
std::string verifyDetail(const std::optional<FieldSnapshot>& base, const FieldSnapshot& expected,
                         const std::optional<FieldSnapshot>& current);

// For a queue that starts with a line break, the characters that go out with it: the run of line
// breaks, or, when the application needs following text, the run of white space and the first
// character after it (none while only white space is queued).
std::optional<std::string> leadingBreakBatch(const std::vector<std::string>& queued, bool needsFollowingText);

} // namespace NativeLiveTypingPastePolicy
} // namespace marlet
