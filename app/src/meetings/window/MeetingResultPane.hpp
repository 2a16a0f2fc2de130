#pragma once

#include "common/Localization.hpp"
#include "design/Water.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The open tab's document of the selected meeting: the transcript as the speaker rail, a document
// without turns as meeting markdown under a banner of the names the transcript does not bear out,
// or one sentence saying why there is nothing and what to do.
struct MeetingResultPane {
    MeetingsState& st;
    MeetingsState::Row row;
    Water w;

    platform::ui::View body(platform::ui::Context& context) const;

    // "О записи", the echo share from a tenth on and the number of voices from two on.
    // What the rail says of the recording above its turns: its echo and how many voices it has.
    static InterfaceText aboutLine(const MeetingStore::Meta* meta);
    // None for the transcript tab.
    static std::set<std::string> ungroundedTerms(const MeetingsState::Row& row,
                                                 std::optional<MeetingNotes::Kind> kind, std::string_view text);
    // The key's text in every interface language that has a strings table; a table without the key
    // gives the key.
    static std::vector<std::string> labelsInAllLanguages(const TableText& label);
    static std::string emptyText(const MeetingsState::Row& row, std::optional<MeetingNotes::Kind> kind);
};

} // namespace marlet
