#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The comparison of what live typing typed with a field: what now stands where the caret was, and
// whether that is the typed text. Positions are UTF-16 units, counts are characters (graphemes),
// equal means canonically equal. Pure.
// Least body: the differing runs with their descriptions, the verdict and runs lines and the finish
// verdict come with the audit after a capture.
namespace NativeLiveTypingAudit {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;

// The shortest typed text, in UTF-16 units, that the caret tests take as evidence, and the longest
// tail they compare before a caret.
inline constexpr std::int64_t minimumTypedUTF16 = 12;
inline constexpr std::int64_t tailUTF16 = 32;

struct Verdict {
    enum class Kind { mismatch, exact, fieldChanged, unreadable };
    Kind kind = Kind::unreadable;
    std::int64_t differing = 0; // for a mismatch

    bool operator==(const Verdict&) const = default;
    static Verdict mismatch(std::int64_t differing) { return {Kind::mismatch, differing}; }
    static Verdict exact() { return {Kind::exact, 0}; }
    static Verdict fieldChanged() { return {Kind::fieldChanged, 0}; }
    static Verdict unreadable() { return {Kind::unreadable, 0}; }
};

// What stands in `fieldValue` where `before` had its caret (its selection replaced); a placeholder
// shown as the value counts as an empty field.
std::optional<std::string> insertedText(const FieldSnapshot& before, std::string_view fieldValue);
Verdict verdict(std::string_view typed, const std::optional<FieldSnapshot>& before,
                const std::optional<std::string>& fieldValue);
std::int64_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b);

} // namespace NativeLiveTypingAudit
} // namespace marlet
