#pragma once

#include "platform/desktop/StandInApp.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace marlet::platform {

class Workspace;

// The applications that ship with the stand-in desktop, each launched frontmost with its window and a
// focused field: a text editor, a Chromium browser whose tree sleeps until woken, an Electron editor
// with a web terminal, the Terminal with secure keyboard entry available, a remote-desktop client
// whose session has no accessible field, an editor whose fields refuse accessibility writes, and an
// editor that loses every third Backspace a program posts; a letter in a TextEdit window, for
// reading a window capture back; and a call application in a meeting.
namespace StandInApps {

std::shared_ptr<StandInApp> launchTextEditor(Workspace& workspace);
std::shared_ptr<StandInApp> launchBrowser(Workspace& workspace);
std::shared_ptr<StandInApp> launchWebTerminal(Workspace& workspace);
std::shared_ptr<StandInApp> launchTerminal(Workspace& workspace);
std::shared_ptr<StandInApp> launchRemoteDesktop(Workspace& workspace);
std::shared_ptr<StandInApp> launchRefusingEditor(Workspace& workspace);
std::shared_ptr<StandInApp> launchLossyEditor(Workspace& workspace);
// Its window at 640 × 360 points holds two lines of text: a Cyrillic one and a Latin one with digits.
std::shared_ptr<StandInApp> launchLetterWindow(Workspace& workspace);
inline constexpr std::string_view letterWindowLines[] = {"Привет, встречаемся завтра утром",
                                                         "Invoice 4821 due 17 March 2026"};
// zoom.us in a meeting: its window "Zoom Meeting" lists and draws the participants of
// `callParticipants` (the person's own tile with its "(me)" mark), the first one selected as the
// one speaking, and holds the meeting's passcode field.
std::shared_ptr<StandInApp> launchCallApp(Workspace& workspace);
inline constexpr std::string_view callParticipants[] = {"Anna Petrova", "Boris Orlov", "Ivan Sidorov (me)"};
// Selects the tile of the participant `name` as the one speaking, and no other.
void setCallSpeaker(StandInApp& callApp, std::string_view name);

// By name, as scenario scripts say it: "texteditor", "browser", "webterminal", "terminal",
// "remotedesktop", "refusingeditor", "lossyeditor", "callapp".
std::shared_ptr<StandInApp> launch(Workspace& workspace, std::string_view name);

} // namespace StandInApps

} // namespace marlet::platform
