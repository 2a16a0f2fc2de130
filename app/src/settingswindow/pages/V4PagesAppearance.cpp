#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the theme, orb, position and hover menu choices with the screen preview are missing; the page
// is only its titled frame.
ui::View V4Pages::appearance() const {
    return frame("Appearance", {});
}

} // namespace marlet
