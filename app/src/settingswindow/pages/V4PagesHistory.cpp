#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the dictation, AI reply and clipboard lists are missing; the page is only its titled frame.
ui::View V4Pages::history() const {
    return frame("History", {});
}

} // namespace marlet
