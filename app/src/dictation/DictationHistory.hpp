#pragma once

#include "common/DictationHistoryNotification.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The recent dictations, newest first, kept in memory once loaded and written back whole after each
// change. Main thread.
namespace DictationHistory {

inline constexpr std::string_view enabledKey = "dictationHistoryEnabled";
inline constexpr std::string_view key = "dictationHistory";
inline constexpr std::size_t limit = 50;
// Posted (default center, main thread, no object) after every change of the list.
inline constexpr std::string_view didChangeNotification = dictationHistoryDidChangeNotification;
// An entry that begins so stands for a recording that gave nothing, not for a dictation.
inline constexpr std::string_view placeholderPrefix = "·  (";

// The stored switch; true when unset or not a Boolean.
bool isEnabled();
// Stores the switch; the list stays as it is.
void setEnabled(bool enabled);
// While the switch is on: puts the text first (an equal entry removed, at most `limit` kept), saves
// the list, lets the remainder offer drop its records of texts no longer listed and posts the change.
void record(const std::string& text);
// A copy of the list, loaded on first use; a stored value that is not an array of strings loads as
// an empty list, and is kept aside before the first save replaces it.
std::vector<std::string> items();
std::vector<std::string> snapshot();
// The newest entry when it may be pasted again: not a placeholder and not blank.
std::optional<std::string> firstPasteable(const std::vector<std::string>& list, bool enabled);
// Empties the list and removes its stored value.
void clear();
// The placeholder a recording that gave nothing leaves in the list.
std::string silenceMark();

} // namespace DictationHistory
} // namespace marlet
