#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the hero and the layout correction rows are missing; the page is only its titled frame.
ui::View V4Pages::layout() const {
    return frame("Layout auto-fix", {});
}

} // namespace marlet
