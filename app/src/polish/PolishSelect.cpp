/*
 * Turns a range of a field into counts of arrow presses, and finds where a known text really sits
 * when a reported range is slightly off. Both paths clamp the range to the field first, so later
 * arithmetic stays inside the value. Offsets are UTF-16 units throughout, and they become presses
 * only through the list of grapheme boundaries.
 */
#include "polish/PolishSelect.hpp"

#include "keyexit/SyntheticTextSafety.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace marlet::PolishSelect {
namespace {

using platform::Text;

bool isCharacterBoundary(const std::vector<std::size_t>& boundaries, std::int64_t offset) {
    return std::ranges::binary_search(boundaries, static_cast<std::size_t>(offset));
}

// The characters between two boundaries.
std::int64_t charactersBetween(const std::vector<std::size_t>& boundaries, std::int64_t from, std::int64_t to) {
    // Both offsets must be boundaries, so that the distance between their places in the list is
    // the number of characters. With boundaries 0, 1, 3, 4 the stretch from 1 to 4 is two presses,
    // though it spans three units.
    const auto first = std::ranges::lower_bound(boundaries, static_cast<std::size_t>(from));
    const auto last = std::ranges::lower_bound(boundaries, static_cast<std::size_t>(to));
    return last - first;
}

} // namespace

Range clampRange(std::int64_t location, std::int64_t length, std::int64_t fieldLength) {
    const std::int64_t n = std::max<std::int64_t>(fieldLength, 0);
    const std::int64_t start = std::clamp<std::int64_t>(location, 0, n);
    // The end is counted from the location as given, not from the clamped start. Location -2 with
    // length 5 gives {0, 3}, and location 8 with length 5 in a field of 10 gives {8, 2}. A
    // negative length yields an empty range.
    const std::int64_t end = std::clamp<std::int64_t>(length >= 0 ? location + length : location, start, n);
    return {start, end - start};
}

std::int64_t keyCost(const KeyPlan& plan) {
    return std::abs(plan.move) + plan.shiftLeft;
}

std::optional<KeyPlan> keyPlan(std::u16string_view value, std::int64_t location, std::int64_t length,
                               std::int64_t caret) {
    const auto n = static_cast<std::int64_t>(value.size());
    const Range range = clampRange(location, length, n);
    if (range.length <= 0 || caret < 0 || caret > n) {
        return std::nullopt;
    }
    if (SyntheticTextSafety::keySelectionRefusal(Text::toUtf8(value))) {
        return std::nullopt;
    }
    const std::vector<std::size_t> boundaries = Text::graphemeBoundaries(value);
    const std::int64_t end = range.location + range.length;
    // An arrow press crosses a whole character, so an offset inside one could not be reached by
    // any number of presses.
    if (!isCharacterBoundary(boundaries, range.location) || !isCharacterBoundary(boundaries, end) ||
        !isCharacterBoundary(boundaries, caret)) {
        return std::nullopt;
    }
    // For ten plain characters, location 2, length 3 and caret 8, the range ends at 5: move is -3
    // and shiftLeft is 3.
    const std::int64_t stretch = charactersBetween(boundaries, std::min(caret, end), std::max(caret, end));
    return KeyPlan{.move = end < caret ? -stretch : stretch,
                   .shiftLeft = charactersBetween(boundaries, range.location, end)};
}

std::optional<std::int64_t> locate(std::u16string_view text, std::u16string_view value, std::int64_t location,
                                   std::int64_t length) {
    if (text.empty() || value.empty()) {
        return std::nullopt;
    }
    const Range range = clampRange(location, length, static_cast<std::int64_t>(value.size()));
    const std::int64_t target = range.location + range.length;
    std::optional<std::int64_t> nearest;
    // Stepping by one unit instead of the text's length also finds overlapping occurrences. On a
    // tie the earlier one stays, as a later one must be strictly nearer.
    for (std::size_t at = value.find(text); at != std::u16string_view::npos; at = value.find(text, at + 1)) {
        const auto end = static_cast<std::int64_t>(at + text.size());
        if (!nearest || std::abs(end - target) < std::abs(*nearest - target)) {
            nearest = end;
        }
    }
    // An end 8 units away is still accepted and one 9 away is not, so a distant copy of the same
    // text is not taken for the range.
    if (!nearest || std::abs(*nearest - target) > locateTolerance) {
        return std::nullopt;
    }
    return nearest;
}

} // namespace marlet::PolishSelect
