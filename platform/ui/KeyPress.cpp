/*
 * Names a cursor by using its enumerator's number as an index, so the table must follow the
 * enumerators' order.
 */
#include "platform/ui/KeyPress.hpp"

namespace marlet::platform::ui {

const char* cursorName(Cursor cursor) {
    static constexpr const char* names[] = {"arrow",        "pointingHand", "iBeam",     "resizeLeftRight",
                                            "resizeUpDown", "openHand",     "closedHand"};
    return names[static_cast<int>(cursor)];
}

} // namespace marlet::platform::ui
