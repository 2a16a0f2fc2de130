#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the keyboard map and the three shortcut recorders are missing; the page is only its titled
// frame.
ui::View V4Pages::keys() const {
    return frame("Keyboard shortcuts", {});
}

} // namespace marlet
