#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settings/home/V4HomeKeys.hpp"
#include "settings/home/V4HomeSettings.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/home/V4HomeControlling.hpp"
#include "stats/V4StatsModel.hpp"

#include <optional>
#include <vector>

namespace marlet {

// The settings home page: the heading with the time saved this month, the features with their
// switches, and the selected feature's stage with its demo scene, its shortcut or control and the
// link to its settings. It keeps nothing of its own: everything is computed from the settings model
// and the window state on each redraw, and every change goes to `ctl` (none: nothing changes).
struct V4HomePage {
    static constexpr double listWidth = 288;

    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4HomeControlling* ctl = nullptr;
    V4Palette p;
    V4StatsModel stats;
    // The dictation key works in press-to-toggle mode.
    bool toggleMode = false;

    ui::View body() const;

    // In catalogue order; layout only with the typing tools, proofreading only where it is available.
    std::vector<V4HomeFeature> visibleFeatures() const;
    // The stored choice while it is visible, else dictation; the choice itself is kept.
    V4HomeFeature selectedFeature() const;
    // A measuring copy (`sizing`) only serves to size the stage column.
    ui::View stage(V4HomeFeature feature, bool sizing) const;
    ui::View stageFooter(V4HomeFeature feature) const;
    // The row's switch: the permission check where the feature needs one, then the owner's switch.
    static void toggle(V4HomeFeature feature, const PrefsState& st, V4HomeControlling* ctl);

private:
    V4HomeSettings settings() const;
    V4HomeKeys keys() const;
    ui::View heading() const;
    ui::View list(V4HomeFeature selected) const;
    ui::View stageColumn(V4HomeFeature selected) const;
    // The feature's key line, the on-demand line or the clipboard button; none for the others.
    std::optional<ui::View> control(V4HomeFeature feature) const;
    ui::View keyLine(V4HomeFeature feature) const;
};

} // namespace marlet
