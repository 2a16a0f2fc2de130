#pragma once

#include "design/Water.hpp"
#include "meetings/window/MeetingDetailActions.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>
#include <utility>
#include <vector>

namespace marlet {

// The voices of a meeting with their number, label and speaking time, each with a name field, the
// meeting's name candidates and a name recognised by the voice; one name for the other side when no
// voices were told apart. Typed names stay in the state until committed: Return, another field, a
// pick, closing the panel.
struct MeetingSpeakersPanel {
    MeetingsState& st;
    MeetingsState::Row row;
    Water w;
    MeetingDetailActions actions;

    platform::ui::View body(platform::ui::Context& context) const;

    // Longest speaking time first, equal times by label.
    static std::vector<std::pair<std::string, double>> orderedVoices(const MeetingsState::Row& row);
    // The stored names, not the ones being typed.
    static bool isVoiceNamed(const std::string& voice, const MeetingsState::Row& row);
    static bool isVoiceUnnamed(const std::string& voice, const MeetingsState::Row& row) {
        return !isVoiceNamed(voice, row);
    }
    // With fewer than two voices: whether the other side has a stored name.
    static long long namedCount(const MeetingsState::Row& row);
};

} // namespace marlet
