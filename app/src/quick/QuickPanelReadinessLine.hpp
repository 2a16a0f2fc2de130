#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelReadiness.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

namespace marlet {

class QuickPanelController;

// The one line that says why voice input is not ready, with a link to where it is fixed when the
// person can do something about it.
struct QuickPanelReadinessLine {
    QuickPanelReadiness readiness;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;

    static std::string icon(const QuickPanelReadiness& readiness);
    bool operator==(const QuickPanelReadinessLine&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
