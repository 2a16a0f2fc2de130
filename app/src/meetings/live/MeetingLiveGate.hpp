#pragma once

#include <string_view>

namespace marlet::MeetingLiveGate {

inline constexpr std::string_view dropsChimeKey = "meetingLiveDropsChime";
// Only stretches up to this long are kept for comparison; at this score two are one sound.
inline constexpr double shortSeconds = 3.0;
inline constexpr double repeatThreshold = 0.95;
// The template is trimmed to where it passes this share of its peak and must keep 50 ms.
inline constexpr double trimShare = 0.1;
inline constexpr std::size_t minimumTemplate = 800;

// Whether short filler stretches that repeat one sound (a chime) are dropped; on unless set otherwise.
bool dropsChime();

} // namespace marlet::MeetingLiveGate
