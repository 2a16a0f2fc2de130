#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace marlet {

// How live typing finds its text in a reading of a field: right before the caret, at a recorded
// place, behind a caret anchor, or located by the prefix search. Positions and lengths are UTF-16
// units; texts compare unit for unit. Pure.
namespace NativeLiveTypingFieldChecks {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;

// The text is not empty and the value up to the collapsed caret ends with it.
bool textBeforeCaret(std::string_view text, const FieldSnapshot& snapshot);
// The text stands at the caret and is exactly what was inserted where the key-down reading had its
// caret; an empty text asks that the field did not change.
bool typedTextAtCaret(std::string_view text, const FieldSnapshot& keyDown, const FieldSnapshot& later);
// The value holds the text at `start`, and is at least `minimumA + minimumB` units long; never while
// `refused` is set.
bool textStandsAt(std::string_view text, std::optional<std::int64_t> start, const FieldSnapshot& snapshot,
                  std::int64_t minimumA, std::int64_t minimumB, bool refused);
// `after` is `before` with units inserted at `before`'s caret and nothing else changed.
bool insertionOnly(const FieldSnapshot& before, const FieldSnapshot& after);
// The last min(n, 32) units of the text stand right before the collapsed caret.
bool caretAnchorMatches(std::string_view text, const FieldSnapshot& snapshot);
bool textBeforeCaretOrLocated(std::string_view text, const std::optional<FieldSnapshot>& reference,
                              const FieldSnapshot& snapshot);
// The reading with the text right before its caret taken out, the caret where the text began.
std::optional<FieldSnapshot> withoutTextBeforeCaret(std::string_view text, const FieldSnapshot& snapshot);
// How many characters of the text stand at the caret of the snapshot, when the text is no longer
// right before it but was found in the reference reading.
std::optional<std::int64_t> locateWritten(std::string_view text,
                                          const std::optional<FieldSnapshot>& reference,
                                          const FieldSnapshot& snapshot);
// Whether the witness of live typing's text still stands in the field, judged against the reading
// taken when the person left (`reference`); a short witness counts only while `personTyped` is off.
bool witnessInField(std::string_view witness, const FieldSnapshot& snapshot,
                    const std::optional<FieldSnapshot>& reference, bool personTyped);

} // namespace NativeLiveTypingFieldChecks
} // namespace marlet
