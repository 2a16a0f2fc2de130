#pragma once

#include "ai/QuickReplyResult.hpp"
#include "quick/CloudResultWindow.hpp"

#include <optional>
#include <string>

namespace marlet {

// The bridge from a finished screen reply to the result window: Insert into the application the reply
// was written for, Copy, and short messages. Main thread.
namespace QuickReplyPreviewController {

// Whether the target's focused field may take a pasted reply: the target in front, its focused element
// editable and not a password field.
bool isInsertable(int targetPID);
CloudResultRequest screenReplyRequest(const QuickReplyResult& result, int targetPID,
                                      const std::optional<std::string>& appName, int hiddenItems,
                                      bool draftMayRemain, bool preservesSourceFocus, bool insertable);
void presentScreenReply(const QuickReplyResult& result, int targetPID,
                        const std::optional<std::string>& appName, int hiddenItems, bool draftMayRemain,
                        bool preservesSourceFocus);
void presentMessage(const InterfaceText& message, bool keepsFocus, bool showsSettings);
// Closes the cloud result window.
void dismiss();

// Insert: activates the target and pastes 0.14 s later, when its field still qualifies.
void confirmPaste(const std::string& text, int targetPID);
void copyReply(const std::string& text);

} // namespace QuickReplyPreviewController
} // namespace marlet
