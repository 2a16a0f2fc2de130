#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4MicRows.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Least body: the hero and the mode, recognition, text format, history and storage groups are missing,
// and the microphone group holds only the microphone row.
ui::View V4Pages::dictation() const {
    return frame("Dictation", {V4Group{.title = std::nullopt,
                                       .titleBadge = std::nullopt,
                                       .foot = std::nullopt,
                                       .p = p,
                                       .rows = {V4MicRows{.p = p}}}});
}

} // namespace marlet
