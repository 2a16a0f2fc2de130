#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace marlet {

// The arithmetic of selecting a range of another application's field with arrow keys: ranges in
// UTF-16 units of the field's value, presses in user-perceived characters (one press each). Pure.
namespace PolishSelect {

struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const Range&) const = default;
};

// `move` arrow presses bring the caret to the range's end (negative: Left), then `shiftLeft`
// Shift+Left presses select the range backwards.
struct KeyPlan {
    std::int64_t move = 0;
    std::int64_t shiftLeft = 0;
    bool operator==(const KeyPlan&) const = default;
};

inline constexpr std::int64_t keyCap = 400;
inline constexpr std::int64_t locateTolerance = 8;

Range clampRange(std::int64_t location, std::int64_t length, std::int64_t fieldLength);
std::int64_t keyCost(const KeyPlan& plan);
// None when the keys cannot be planned safely: an empty range, a caret outside the field, text that
// is unsafe for synthetic selection, or a range or stretch that splits a composed character.
std::optional<KeyPlan> keyPlan(std::u16string_view value, std::int64_t location, std::int64_t length,
                               std::int64_t caret);
// The UTF-16 end of the occurrence of `text` whose end lies nearest the end of the range, when it
// lies within `locateTolerance` of it.
std::optional<std::int64_t> locate(std::u16string_view text, std::u16string_view value, std::int64_t location,
                                   std::int64_t length);

} // namespace PolishSelect
} // namespace marlet
