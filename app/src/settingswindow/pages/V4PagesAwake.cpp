#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the hero, the status, duration and battery groups are missing; the page is only its titled
// frame.
ui::View V4Pages::awake() const {
    return frame("Keep Mac awake", {});
}

} // namespace marlet
