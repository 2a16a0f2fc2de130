#pragma once

#include "design/Water.hpp"
#include "meetings/window/MeetingDetailActions.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/ui/View.hpp"

#include <string>

// The pieces of a selected meeting's header under and beside its title: the facts of the meeting,
// the status line with its dot and the origin or the work in progress, the title label, the More
// menu and the two button labels the window's small buttons share.
namespace marlet::MeetingDetailStatus {

// Date (or the folder name without meta), duration, "only me" and "no audio", joined by " · ".
std::string subtitle(const MeetingsState::Row& row);
platform::ui::View statusLine(const MeetingsState& st, const MeetingsState::Row& row, const Water& w);
platform::ui::View titleLabel(const MeetingsState::Row& row, const Water& w);
platform::ui::View moreMenu(MeetingsState& st, const MeetingsState::Row& row, const Water& w,
                            const MeetingDetailActions& actions);
// A symbol in a square pill.
platform::ui::View iconLabel(const std::string& symbol, const Water& w);
// A symbol and a text in a pill.
platform::ui::View iconTextLabel(const std::string& symbol, const InterfaceText& text, const Water& w);

} // namespace marlet::MeetingDetailStatus
