#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the permissions, cloud, history, statistics and diagnostics groups are missing; the page is
// only its titled frame.
ui::View V4Pages::privacy() const {
    return frame("Privacy", {});
}

} // namespace marlet
