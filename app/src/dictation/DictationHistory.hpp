#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The recent-dictations list.
namespace DictationHistory {

inline constexpr std::string_view enabledKey = "dictationHistoryEnabled";

// The stored setting; true when unset.
bool isEnabled();
// Adds a line to the recent-dictations list.
void record(const std::string& text);
// The line a recording that gave nothing leaves in the list.
std::string silenceMark();

} // namespace DictationHistory
} // namespace marlet
