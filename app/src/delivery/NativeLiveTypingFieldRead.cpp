/*
 * Picks the most reliable full text of a field: the value if its length agrees with the declared
 * count, otherwise the string of the full range. The readers run in a fixed order, and the count
 * is read again after the range.
 */
#include "delivery/NativeLiveTypingFieldRead.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet {

std::string_view rawValue(NativeLiveTypingDiagnosticPhase phase) {
    return phase == NativeLiveTypingDiagnosticPhase::ordinaryPreflightRefusal ? "ordinary-preflight-refusal"
                                                                              : "final-receipt-refusal";
}

namespace NativeLiveTypingFieldRead {

std::optional<std::string> completeText(const ReadValue& readValue, const ReadCount& readCount,
                                        const ReadRange& readRange, const ReportMismatch& reportMismatch) {
    auto value = readValue();
    const auto count = readCount();
    // Without a count there is nothing to check against, so the value is returned as read, even if
    // it is none.
    if (!count) {
        return value;
    }
    // The limit applies before the range is requested, and it refuses even a value that was read.
    if (*count < 0 || *count > maximumCharacters) {
        return std::nullopt;
    }
    if (value) {
        const auto length = static_cast<std::int64_t>(platform::Text::utf16Length(*value));
        if (length == *count) {
            return value;
        }
        reportMismatch(length, *count);
    }
    auto range = readRange(0, *count);
    if (!range || static_cast<std::int64_t>(platform::Text::utf16Length(*range)) != *count) {
        return std::nullopt;
    }
    // A count that moved meanwhile means the range string belongs to neither reading.
    if (readCount() != count) {
        return std::nullopt;
    }
    return range;
}

std::string representationProbe() {
    return "diagnostic=disabled";
}

} // namespace NativeLiveTypingFieldRead
} // namespace marlet
