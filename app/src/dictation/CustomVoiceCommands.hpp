#pragma once

#include <functional>
#include <memory>
#include <string>

namespace marlet {

class DictationFocusRequest;

// The person's own voice commands: a final text that matches one runs it, any other is pasted.
namespace CustomVoiceCommands {

// Whether one of the person's commands matches the text.
bool matches(const std::string& text);
// Main thread; `completion` gets whether the text (or the command's output) was posted.
void deliver(std::string finalText, const std::shared_ptr<DictationFocusRequest>& focusRequest,
             bool hasFormatting, bool commandsMayRun, std::function<bool()> canPaste,
             std::function<void(bool posted)> completion);

} // namespace CustomVoiceCommands
} // namespace marlet
