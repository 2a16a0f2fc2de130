#pragma once

#include "design/Water.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// One row of the meetings list as it shows, a value: a row equal to the one shown before is not built
// again when the list is.
struct MeetingsListRow {
    MeetingsState* st = nullptr;
    std::string id;
    std::string title;
    std::string detail;
    std::optional<platform::Date> recordingSince; // the meeting being recorded, in place of the detail
    bool matchedInText = false;
    bool deleteFailed = false;
    bool selected = false;

    bool operator==(const MeetingsListRow&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

// The meetings window's list pane: the search field, the rows the search keeps and the footer. It
// reads the search itself, so a keystroke builds the list again and not the meeting shown beside it.
struct MeetingsListPane {
    MeetingsState& st;
    MeetingLiveFeed& live = MeetingLiveFeed::shared();

    platform::ui::View body(platform::ui::Context& context) const;
    // Date, application, duration and transcript status, as far as the title does not show them.
    static std::string rowDetail(const MeetingsState::Row& row, bool makingTranscript);
    std::string footerSummary() const;

private:
    struct RowTextMemo;

    platform::ui::View searchField(const Water& w) const;
    platform::ui::View searchRow(const Water& w) const;
    std::vector<platform::ui::View> rows(RowTextMemo& memo) const;
    platform::ui::View footer(const Water& w) const;
};

} // namespace marlet
