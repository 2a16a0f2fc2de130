#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the hero and the recording, notes and storage groups are missing; the page is only its titled
// frame.
ui::View V4Pages::meetings() const {
    return frame("Meetings", {});
}

} // namespace marlet
