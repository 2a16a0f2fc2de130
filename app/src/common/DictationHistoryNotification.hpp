#pragma once

#include <string_view>

namespace marlet {

// Posted, with no object, when the recent dictations or what can be inserted of them changed; the
// menus that list them refresh.
inline constexpr std::string_view dictationHistoryDidChangeNotification = "MarletDictationHistoryDidChange";

} // namespace marlet
