#pragma once

#include "design/Water.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/views/MeetingSpeakers.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/KeyPress.hpp"
#include "platform/ui/View.hpp"

#include <string>
#include <vector>

namespace marlet {

// The meetings window's content: the list pane, which the person can fold away, and the selected
// meeting or an empty state. Everything it shows is read from the state and the live feed on every
// rebuild; every action goes to the state.
// The hint under the empty state's title.
namespace MeetingsEmptyHint {
std::string text(bool enabled);
}

struct MeetingsView {
    MeetingsState& st;
    MeetingLiveFeed& live = MeetingLiveFeed::shared();

    platform::ui::View body(platform::ui::Context& context) const;
    platform::ui::View detailColumn(const Water& w) const;
    platform::ui::View emptyState(const Water& w) const;
    platform::ui::View listToggle(const Water& w) const;
    // The speakers of the shown meeting with the person's and the other party's labels, known in
    // every interface language.
    static MeetingSpeakers::Roster speakerRoster(const MeetingsState::Row& row,
                                                 const std::vector<MeetingTranscript::Turn>& turns);
    // Escape ends a rename first, then closes the speakers panel.
    platform::ui::KeyResult exitCommand() const;
};

} // namespace marlet
