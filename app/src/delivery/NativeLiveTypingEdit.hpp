#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The person's own edits while live typing writes: which keys end the editing rather than change the
// text, how long the person must be quiet before typing resumes, the witness of the text before the
// caret, whether a field changed by live typing's own text only, and the space at the seam between the
// person's text and the next live character. Lengths and positions are UTF-16 units; characters are
// graphemes as UTF-8. Pure, apart from the setting and the selected layout it reads.
namespace NativeLiveTypingEdit {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;

inline constexpr std::string_view quietSecondsKey = "nativePilotLiveTypingEditQuietSeconds";
inline constexpr std::int64_t witnessUnits = 80;

enum class Key { edit, command };
enum class Seam { asIs, dropSpace, addSpace };

// The quiet time after the person's last input, read at each use.
double quietSeconds();
bool isCommandKey(std::uint16_t keyCode, bool command, bool control, bool option, bool shift);
Key classifyKey(std::uint16_t keyCode, bool command, bool control, bool option, bool shift);
// Whether `after` is `before`'s value with nothing but a piece of `typed` inserted at its caret.
bool onlyLiveTextAdded(const FieldSnapshot& before, std::string_view after, std::string_view typed);
// The text before the caret, at most `witnessUnits` units, starting on a character boundary.
std::optional<std::string> witness(const std::optional<FieldSnapshot>& reading);
Seam seam(std::string_view next, const std::optional<FieldSnapshot>& field);
bool isWordCharacter(std::string_view character);

} // namespace NativeLiveTypingEdit
} // namespace marlet
