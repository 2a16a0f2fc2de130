#pragma once

namespace marlet {

// The underlines of applied polish corrections, and their undo.
namespace PolishUnderline {

// Undoes the last fresh correction.
void undoLast();
// Takes every mark away.
void clear();

} // namespace PolishUnderline
} // namespace marlet
