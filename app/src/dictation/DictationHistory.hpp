#pragma once

#include <string_view>

namespace marlet {

// The recent-dictations list.
namespace DictationHistory {

inline constexpr std::string_view enabledKey = "dictationHistoryEnabled";

// The stored setting; true when unset.
bool isEnabled();

} // namespace DictationHistory
} // namespace marlet
