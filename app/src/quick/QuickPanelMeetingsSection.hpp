#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"

#include <memory>

namespace marlet {

class QuickPanelController;

// The meetings section of the card: a header with the title, the record control and the "all" pill,
// on one line when they fit and on two otherwise, then the most recent meetings.
struct QuickPanelMeetingsSection {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;

    bool operator==(const QuickPanelMeetingsSection&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
