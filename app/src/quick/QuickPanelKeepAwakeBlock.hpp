#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <memory>

namespace marlet {

class QuickPanelController;

// Turns keep-awake on or off from the panel. The switch flips at once; the keep-awake owner's own
// report then sets it right, and a failed arming turns it back off with its reason shown.
struct QuickPanelKeepAwake {
    // The system may take a moment to allow sleep again.
    static constexpr double offRefreshDelay = 5;

    static void setKeepAwake(const std::shared_ptr<QuickPanelState>& state, QuickPanelController& controller, bool on);
};

// The card's keep-awake block: the caption "Питание" over one toggle row.
struct QuickPanelKeepAwakeBlock {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;

    bool operator==(const QuickPanelKeepAwakeBlock&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

// How much time the app saved, a link to the statistics page.
struct QuickPanelSavedTimeLink {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;

    bool operator==(const QuickPanelSavedTimeLink&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
