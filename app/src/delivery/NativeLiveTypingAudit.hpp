#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The comparison of what live typing typed with a field: what now stands where the caret was,
// whether that is the typed text, and where and how the two differ. Positions are UTF-16 units,
// counts are characters (graphemes), equal means canonically equal. Pure.
namespace NativeLiveTypingAudit {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;

// The shortest typed text, in UTF-16 units, that the caret tests take as evidence, and the longest
// tail they compare before a caret.
inline constexpr std::int64_t minimumTypedUTF16 = 12;
inline constexpr std::int64_t tailUTF16 = 32;
// The largest alignment table, in 32-bit cells, that the differing runs are computed with.
inline constexpr std::int64_t maximumAlignmentCells = 1'000'000;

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

enum class CharacterClass { space, newline, letter, digit, punctuation };
CharacterClass characterClass(std::string_view character);
std::string_view rawValue(CharacterClass characterClass);

// One stretch where the typed text and the field differ; `offset` counts typed characters.
struct DifferingRun {
    std::int64_t offset = 0;
    std::map<CharacterClass, std::int64_t> lost;
    std::map<CharacterClass, std::int64_t> extra;
    bool atWordBoundary = false;

    bool operator==(const DifferingRun&) const = default;
};

// The verdict and the index of the snapshot that matched: 0 for `before`, i for `bases[i - 1]`.
struct LocatedVerdict {
    Verdict verdict;
    std::int64_t index = 0;

    bool operator==(const LocatedVerdict&) const = default;
};

// What stands in `fieldValue` where `before` had its caret (its selection replaced); a placeholder
// shown as the value counts as an empty field.
std::optional<std::string> insertedText(const FieldSnapshot& before, std::string_view fieldValue);
Verdict verdict(std::string_view typed, const std::optional<FieldSnapshot>& before,
                const std::optional<std::string>& fieldValue);
// The verdict against `before`; when that is not exact, the first of `bases` whose inserted text is
// the typed text makes it exact.
LocatedVerdict verdictAgainstBases(std::string_view typed, const std::optional<FieldSnapshot>& before,
                                   const std::vector<std::optional<FieldSnapshot>>& bases,
                                   const std::optional<std::string>& fieldValue);
// The field changed only by an insertion of (a part of) the text at the caret where `before` had it.
bool isInsertionAtCaret(std::string_view text, const FieldSnapshot& before, const FieldSnapshot& now);
// Levenshtein distance over characters (`CharacterDistance::levenshtein`).
std::int64_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b);
// None when the differing middles need more than `maximumAlignmentCells`.
std::optional<std::vector<DifferingRun>> differingRuns(std::string_view typed, std::string_view delivered);
std::string describeRuns(const std::vector<DifferingRun>& runs, std::size_t limit);
std::string verdictLine(const Verdict& verdict, std::int64_t typedCount);
std::string runsLine(std::string_view typed, const std::optional<FieldSnapshot>& before,
                     const std::optional<std::string>& fieldValue);

} // namespace NativeLiveTypingAudit
} // namespace marlet
