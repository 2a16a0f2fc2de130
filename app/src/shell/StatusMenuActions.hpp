#pragma once

#include "platform/desktop/MenuItem.hpp"

#include <string>

// What the status menu's rows do: windows they open and features they switch. Each switch reads the
// value from its owner, stores the opposite through it and checks its row by the new value. Main
// thread.
namespace marlet::StatusMenuActions {

void openPrefs();
void openMeetings();
void openFeedback();
void openClipboard();
void openQuickReplySettings();
void openLastDictationCorrection();
void openLearnedCorrections();

void toggleLayoutSwitch(platform::MenuItem& sender);
void toggleLayoutSound(platform::MenuItem& sender);
void togglePolish(platform::MenuItem& sender);
void toggleQuickActions(platform::MenuItem& sender);
// Without the screen-recording permission, a snapshot that is on asks for it instead of turning off.
void toggleScreenReplyOCR(platform::MenuItem& sender);

// The screen reply row's title: plain, or asking for the permission.
std::string screenReplyTitle(bool asksPermission);

} // namespace marlet::StatusMenuActions
