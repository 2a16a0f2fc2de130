#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <memory>

namespace marlet {

// The reminder of the dictation and command keys near the top of the card; once closed it stays
// away for good.
struct QuickPanelShortcutHintCard {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelScreenLayout layout;

    bool operator==(const QuickPanelShortcutHintCard&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
