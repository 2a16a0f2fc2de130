#pragma once

#include "design/Water.hpp"
#include "meetings/window/MeetingDetailActions.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The area under a meeting's tab row: the live lines of the meeting being recorded while it has no
// transcript, else the open tab's document; the speakers panel beside it when the measured width
// leaves the text room enough, else floating over its trailing edge as a card.
struct MeetingReadingArea {
    MeetingsState& st;
    MeetingsState::Row row;
    Water w;
    MeetingDetailActions actions;

    platform::ui::View body(platform::ui::Context& context) const;

    platform::ui::View readingArea(bool beside) const;
    platform::ui::View readingContent() const;
    platform::ui::View speakersPanel() const;
    platform::ui::View floatingSpeakers(bool show, bool beside) const;
};

} // namespace marlet
