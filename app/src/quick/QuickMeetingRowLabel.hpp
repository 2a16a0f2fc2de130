#pragma once

#include "design/Water.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickMeetingItem.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

namespace marlet {

// The content of one meeting row: its status icon beside the title, the date and source, and the
// duration with the status mark. One accessibility element; the row around it takes the clicks.
struct QuickMeetingRowLabel {
    QuickMeetingItem item;
    Water w;
    QuickPanelScreenLayout screenLayout;

    platform::ui::View body() const;
};

} // namespace marlet
