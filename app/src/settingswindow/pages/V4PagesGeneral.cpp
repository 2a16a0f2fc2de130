#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the language, start-up, updates, About, notices and what's new groups are missing; the page is
// only its titled frame.
ui::View V4Pages::general() const {
    return frame("General", {});
}

} // namespace marlet
