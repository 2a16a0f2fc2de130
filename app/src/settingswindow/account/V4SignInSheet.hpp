#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"

namespace marlet {

class PrefsWindow;

// Least body: the sheet's card, its Google sign-in button, progress and error lines are missing; it
// only marks the sheet's place over the window and closes on a click there.
// The sign-in sheet over the settings window, closed through the window's overlay.
struct V4SignInSheet {
    V4State* v4 = nullptr;
    PrefsWindow* ctl = nullptr;
    V4Palette p;

    ui::View body() const;
};

} // namespace marlet
