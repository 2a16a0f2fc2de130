#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <string>

namespace marlet {

// The underlines of applied polish corrections, and their undo.
namespace PolishUnderline {

// Underlines the word changes between the person's text and the correction now standing in the
// field from UTF-16 position `offset`.
void show(const platform::AXElement& element, std::int64_t offset, const std::string& before,
          const std::string& after);

// Undoes the last fresh correction.
void undoLast();
// Takes every mark away.
void clear();

} // namespace PolishUnderline
} // namespace marlet
