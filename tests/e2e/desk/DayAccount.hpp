#pragma once

#include "tests/e2e/desk/DayParts.hpp"

#include <cstddef>
#include <iosfwd>

namespace marlet::testing::DayAccount {

// One part of the day told to a person: what they did and what landed, in the order it happened; a
// store read back as it was before the quit on one line; the windows drawn, the log's warnings, the
// steps that did not land and the part's time. Nothing is cut: a landed text wider than `width`
// characters goes on under itself, a list (items between " | ", as a menu's rows) an item a line,
// each whole, and any other text at its spaces.
void tell(std::ostream& out, const DayPart& part, std::size_t width = 100);

} // namespace marlet::testing::DayAccount
