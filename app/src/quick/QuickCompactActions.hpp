#pragma once

#include "quick/QuickPanelState.hpp"

#include <cstddef>
#include <string>

namespace marlet {

// The action controls of the compact quick menus (strip and wings), beside their section tiles:
// their texts, when the record control shows, when the power control is lit, and the tiles' counts.
// Read from the model on every render. Main thread.
namespace QuickCompactActions {

// Drawn this faint while the control cannot act.
inline constexpr double unavailableOpacity = 0.45;

// The insert-last control's help and accessibility label.
std::string insertLastTitle(const QuickPanelState& state);
std::string meetingTitle(const QuickPanelState& state);
// With the keep-awake status after a dash, when there is one.
std::string keepAwakeTitle(const QuickPanelState& state);
std::string feedbackTitle();
std::string settingsTitle();
std::string powerTitle();
// The accessibility action of an icon control that opens its flyout.
std::string detailsActionName();

// The meetings section is in the menu, and meetings are on or one is being recorded.
bool showsRecordButton(bool meetingsShown, const QuickPanelState& state);
// A dictation pause is running.
bool powerActive(const QuickPanelState& state);
// How many entries a section tile counts; 0 for the action kinds.
std::size_t itemCount(QuickPanelState::FlyoutKind kind, const QuickPanelState& state);

} // namespace QuickCompactActions

} // namespace marlet
