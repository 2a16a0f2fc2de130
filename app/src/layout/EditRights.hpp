#pragma once

#include "layout/LayoutSwitcherRecords.hpp"

#include <cstddef>

namespace marlet {

// What a word may have done to it, from how it began: typed into clean space, or begun inside
// existing text by a click, a navigation key, a modifier shortcut or Backspace.
struct EditRights {
    LayoutSwitcherRecords::BufStart start = LayoutSwitcherRecords::BufStart::clean;

    bool isEditStart() const { return start != LayoutSwitcherRecords::BufStart::clean; }
    bool startsClean() const { return !isEditStart(); }
    // After a navigation key or Backspace the word around the caret is unknown: no flip while typing.
    bool allowsLiveFlip() const {
        return start != LayoutSwitcherRecords::BufStart::nav && start != LayoutSwitcherRecords::BufStart::bs;
    }
    // A short word begun inside text may be the tail of a longer one: its other reading is not tried
    // against the core words.
    bool allowsCoreCheck(std::size_t characters) const { return startsClean() || characters > 3; }
};

} // namespace marlet
