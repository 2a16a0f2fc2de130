#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the excluded apps and words are missing; the page is only its titled frame.
ui::View V4Pages::exclusions() const {
    return frame("Layout exceptions", {});
}

} // namespace marlet
