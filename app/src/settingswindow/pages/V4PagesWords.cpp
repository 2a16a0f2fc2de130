#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the vocabulary, replacements, learned corrections and personal words are missing; the page is
// only its titled frame.
ui::View V4Pages::words() const {
    return frame("Dictation dictionary", {});
}

} // namespace marlet
