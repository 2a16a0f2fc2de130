#pragma once

#include "platform/foundation/ProcessActivities.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The dictations in flight, one hold each from the press that starts the recording to the end of
// its delivery. While any hold is open the process holds one system activity against throttling
// and the recognition request queue keeps background requests back. A fuse closes a hold still open
// after 90 s, so that a forgotten way out cannot keep the activity for ever. Any thread.
namespace DictationActivity {

inline constexpr platform::ProcessActivities::Options options =
    platform::ProcessActivities::userInitiated | platform::ProcessActivities::latencyCritical;
inline constexpr std::string_view reason = "dictation: key held, recording and delivering";
inline constexpr double fuseDelay = 90;
// Off: holds are still kept, but no system activity is taken. Missing or not a Bool counts as on.
inline constexpr std::string_view settingKey = "dictationActivity";

// Opens a hold; its token (a UUID) closes it.
std::string begin();
// Closes the hold; no token, or one that is not open, does nothing.
void end(const std::optional<std::string>& token);
bool isActive();
bool isHeld(const std::string& token);

} // namespace DictationActivity
} // namespace marlet
