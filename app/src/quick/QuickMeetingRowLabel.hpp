#pragma once

#include "design/Water.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickMeetingItem.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

namespace marlet {

// The content of one meeting row.
// Least body: only the meeting's title and detail lines, without the status icon, the context and
// the progress line.
struct QuickMeetingRowLabel {
    QuickMeetingItem item;
    Water w;
    QuickPanelScreenLayout screenLayout;

    platform::ui::View body() const;
};

} // namespace marlet
