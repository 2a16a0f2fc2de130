#pragma once

#include "design/Water.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/window/MeetingDetailActions.hpp"
#include "meetings/window/MeetingTabRow.hpp"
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
    // The transcription and notes steps the actions run off the main thread.
    MeetingChoicePanel::Work work = MeetingChoicePanel::Work::live();

    platform::ui::View body(platform::ui::Context& context) const;

    MeetingDetailActions actions() const { return {st, work}; }
    platform::ui::View header() const;
    platform::ui::View sourceIcon() const;
    platform::ui::View titleBlock() const;
    platform::ui::View titleLine() const;
    MeetingTabRow tabRow() const;
};

} // namespace marlet
