#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "quick/CloudActionHistory.hpp"

#include <memory>
#include <string>

namespace marlet {

class ClipboardManager;
class QuickPanelController;
class QuickPanelState;

// What the card's rows, tiles and buttons do. Each paste closes the panel first, so the text goes to
// the application that was in front before it opened. Main thread.
namespace QuickPanelRowActions {

inline constexpr double meetingRereadDelay = 0.4;

void pasteHistory(QuickPanelController& controller, const std::string& text);
// The row shows the title and pastes the text.
void pasteCloudAction(QuickPanelController& controller, const CloudActionHistoryItem& item);
// The clip goes to the front of the history first; a clip that left the history still pastes.
void pasteClip(QuickPanelController& controller, ClipboardManager& clipboard, const ClipboardItem& clip);
void hideShortcutHint(QuickPanelState& state);
// Reads the recorder now and once more a moment later, when a start or stop has settled.
void rereadMeetingRecording(const std::shared_ptr<QuickPanelState>& state);
// The record control of the meetings header: the panel stays open.
void toggleMeetingRecording(const std::shared_ptr<QuickPanelState>& state);

} // namespace QuickPanelRowActions

} // namespace marlet
