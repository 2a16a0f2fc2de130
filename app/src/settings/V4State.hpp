#pragma once

#include "platform/ui/Published.hpp"
#include "settings/PrefsState.hpp"
#include "settings/V4Overlay.hpp"

#include <optional>

namespace marlet {

// Least body: only what the statistics page uses; the window's pages, rail and search are missing.
// The settings window's interface state.
class V4State {
public:
    // The window shows its compact layout.
    bool compact = false;
    // The statistics page has achievements the person has not been shown.
    platform::ui::Published<bool> statsNew{false};
    platform::ui::Published<std::optional<V4Overlay>> overlay;

    void setOverlay(std::optional<V4Overlay> shown) { overlay.set(std::move(shown)); }
    // The root's rule whenever it refreshes its statistics state: raised while reached achievements
    // are unseen, written only on a change.
    void refreshStatsNew(const PrefsState& st);
};

} // namespace marlet
