#pragma once

#include "meetings/live/MeetingLive.hpp"

#include <string_view>

namespace marlet::MeetingLiveDraft {

inline constexpr std::string_view enabledKey = "meetingLiveDraft";
// A new draft reaches at most this far back before the audio read so far.
inline constexpr double lookBackSeconds = 3.0;

// Whether the worker route shows the phrase still being spoken; on unless set otherwise.
bool enabled();
// Opens a draft on the worker; a closer called before the request left keeps it from leaving.
std::function<void()> workerOpener(const std::string& path, std::int64_t offset,
                                   std::function<void(const std::string&)> onText,
                                   std::function<void(const std::string&)> onEnd);

} // namespace marlet::MeetingLiveDraft
