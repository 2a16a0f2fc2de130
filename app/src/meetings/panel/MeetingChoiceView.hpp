#pragma once

#include "meetings/MeetingNotes.hpp"
#include "meetings/panel/MeetingChoiceState.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The card of the panel after a recording: logo, title, length and application, close; the actions
// the state allows; the hint. Buttons turn into the panel's three actions.
struct MeetingChoiceView {
    static constexpr double width = 380;

    MeetingChoiceState* st = nullptr;
    // No kind asks for the transcript.
    std::function<void(std::optional<MeetingNotes::Kind>)> act;
    std::function<void()> fetchModel;
    std::function<void()> close;

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
