#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/home/V4HomeControlling.hpp"
#include "stats/V4StatsModel.hpp"

namespace marlet {

// Least body: the feature rows, their key lines and scenes, and the help and sharing entries are
// missing; the page is its titled frame.
// The settings home page: the app's features with their keys and what each does, and how much time
// was saved this month.
struct V4HomePage {
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4HomeControlling* ctl = nullptr;
    V4Palette p;
    V4StatsModel stats;
    // The dictation key works in press-to-toggle mode.
    bool toggleMode = false;

    ui::View body() const;
};

} // namespace marlet
