#pragma once

#include "quick/QuickPanelState.hpp"

#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace marlet {

namespace platform {
class Defaults;
}

// Which optional parts a compact quick menu has switched on.
struct QuickCompactFeatures {
    bool cloudReplies = false;
    bool clipboard = false;
    bool meetings = false;
    bool keepAwake = false;
    bool feedback = false;
    bool operator==(const QuickCompactFeatures&) const = default;
};

// The quick menu's sections (the quick panel's flyout kinds), the three the person may hide, and the
// rules that decide what a compact menu shows.
namespace QuickMenuSections {

using Kind = QuickPanelState::FlyoutKind;

inline constexpr std::string_view hiddenKey = "quickMenu.hiddenSections";
inline constexpr std::array hideable{Kind::cloudActions, Kind::clips, Kind::meetings};

std::string_view rawName(Kind kind);
// The hideable kinds named under `hiddenKey`; other names are ignored.
std::set<Kind> hiddenSections(const platform::Defaults& defaults);
// Stores the hidden set in hideable order and logs the change; nothing for a kind that cannot hide.
void setHidden(Kind kind, bool hidden, platform::Defaults& defaults);

std::vector<Kind> visibleFlyouts(const QuickCompactFeatures& features);
int fixedButtonCount(const QuickCompactFeatures& features);
bool cloudRepliesAvailable(bool historyOn, bool commandOn, bool quickActionsOn, bool cloudActionsOn);
// A meeting being recorded keeps the section even when the person hid it.
bool showsMeetings(bool meetingsOn, bool recording, int meetingCount, bool hidden);
bool showsRecordButton(bool meetingsShown, bool meetingsOn, bool recording);

} // namespace QuickMenuSections
} // namespace marlet
