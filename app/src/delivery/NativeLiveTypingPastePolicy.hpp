#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <optional>
#include <string>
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

// The rules of a paragraph paste. Characters are graphemes as UTF-8.
// Least body: only the batch sent with a line break; the preflight, the verification and their
// diagnostic texts come with the paragraph paste.
namespace NativeLiveTypingPastePolicy {

// For a queue that starts with a line break, the characters that go out with it: the run of line
// breaks, or, when the application needs following text, the run of white space and the first
// character after it (none while only white space is queued).
std::optional<std::string> leadingBreakBatch(const std::vector<std::string>& queued, bool needsFollowingText);

} // namespace NativeLiveTypingPastePolicy
} // namespace marlet
