#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the hero and the proofreading rows are missing; the page is only its titled frame.
ui::View V4Pages::improve() const {
    return frame("Proofreading", {});
}

} // namespace marlet
