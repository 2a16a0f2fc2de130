#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The recent-dictations list.
namespace DictationHistory {

inline constexpr std::string_view enabledKey = "dictationHistoryEnabled";
inline constexpr std::string_view key = "dictationHistory";
inline constexpr std::size_t limit = 50;
// Posted (default center, main thread) when the list changed.
inline constexpr std::string_view didChangeNotification = "MarletDictationHistoryDidChange";

// The stored setting; true when unset.
bool isEnabled();
// While the history is on: puts the text first (an equal entry removed, at most `limit` kept),
// saves the list and posts the change.
void record(const std::string& text);
// The recent dictations, newest first; loaded once from the settings.
std::vector<std::string> items();
// Empties the list and removes its stored value.
void clear();
// The line a recording that gave nothing leaves in the list.
std::string silenceMark();

} // namespace DictationHistory
} // namespace marlet
