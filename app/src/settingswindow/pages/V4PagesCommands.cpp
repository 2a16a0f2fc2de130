#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the hero, the route, the ChatGPT sign-in states and the replies group are missing; the page is
// only its titled frame.
ui::View V4Pages::commands() const {
    return frame("Voice commands", {});
}

} // namespace marlet
