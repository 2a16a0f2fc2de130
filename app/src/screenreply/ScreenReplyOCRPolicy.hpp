#pragma once

#include <string_view>

namespace marlet::ScreenReplyOCRPolicy {

inline constexpr std::string_view enabledKey = "screenReply.ocrEnabled";

// Whether screen replies take a window snapshot and read its text; true when absent.
bool isEnabled();
// Stores the setting and logs its new state.
void setEnabled(bool enabled);
// The snapshot step runs only with the setting on and nothing kept from leaving the Mac.
bool isAllowed();

} // namespace marlet::ScreenReplyOCRPolicy
