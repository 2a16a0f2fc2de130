#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "meetings/views/MeetingSpeakers.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

// A parsed transcript in the meetings window: its notes behind a fold-out button, the turns as
// speaker groups with a coloured bar and the speaker's name, each line led by its stamp, short replies
// as chips at the end of the line they answer, and the tail as meeting markdown.
struct MeetingRailView {
    static constexpr double gutter = 56;     // where the text column starts
    static constexpr double stampWidth = 38; // the stamp column

    MeetingTranscript::Document document;
    MeetingSpeakers::Roster roster;
    Water w;
    bool foldShort = true;
    InterfaceText notesTitle;
    InterfaceText unvoicedNote; // beside the far side's name where no voice was recognised; empty: none

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
