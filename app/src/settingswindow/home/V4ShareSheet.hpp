#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"

namespace marlet {

// Least body: the share card with the month's figures, its picture and its copy and save buttons are
// missing; it only marks the sheet's place over the window and closes on a click there.
// The share-your-results sheet over the settings window, closed through the window's overlay.
struct V4ShareSheet {
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4Palette p;

    ui::View body() const;
};

} // namespace marlet
