#pragma once

#include "delivery/Paste.hpp"
#include "dictation/VoiceCommands.hpp"

#include <functional>
#include <memory>
#include <string>

namespace marlet {

class DictationFocusRequest;

// The last step of an addressed dictation: a voice command that matches runs and its output is
// written in place of the dictation, or the dictation itself is delivered to the focused field; a
// command that could not run is told of (VoiceCommandNotice).
// Keeps no state. Main thread.
namespace DictationDelivery {

// True: the dictation counts as done; false: it did not land.
using Completion = std::function<void(bool done)>;
// Whether writing at the current caret is allowed.
using CanPaste = std::function<bool()>;

// `allowLineBreakOnly` when formatting commands were applied, so a text of line breaks still goes
// in; voice commands only when `allowsVoiceCommands`.
void deliverWithVoiceCommands(std::string text, std::shared_ptr<DictationFocusRequest> focusRequest,
                              bool allowLineBreakOnly, bool allowsVoiceCommands, Completion completion,
                              VoiceCommands::Runner run = VoiceCommands::run);
// What follows a run: its output typed (or kept in the recent dictations when it may not be), the
// dictated text delivered after a failure, nothing typed after a silent success.
void handleCommandResult(const VoiceCommandResult& result, const std::string& dictated, CanPaste canPaste,
                         bool allowLineBreakOnly, Completion completion);
// The delivery target check of the frontmost application, then the paste; a voice command's output
// that finds no field goes into the recent dictations.
void deliverToTarget(std::string text, TextWriteOrigin origin, bool allowLineBreakOnly, CanPaste canPaste,
                     Completion completion);

} // namespace DictationDelivery
} // namespace marlet
