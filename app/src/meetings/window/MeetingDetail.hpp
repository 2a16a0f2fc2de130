#pragma once

#include "design/Water.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

// The detail column's content for the selected meeting: its header row, the tab row and the
// reading area below them.
struct MeetingDetail {
    MeetingsState& st;
    MeetingsState::Row meeting;
    Water w;
    // The list pane's collapse button, the header row's first element.
    std::function<platform::ui::View()> listToggle;

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
