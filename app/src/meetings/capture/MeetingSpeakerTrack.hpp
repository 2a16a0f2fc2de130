#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// While a meeting records, what the call window shows about who speaks: every 2 s its accessibility
// tree in a compact text form, written when it changed, and every 30 s its recognised text, as lines
// of speaker-track.jsonl in the meeting folder. Nothing reads the file back. One track at a time;
// start and stop on the recorder's thread, polls and appends on the track's own queue.
namespace marlet::MeetingSpeakerTrack {

inline constexpr std::string_view settingKey = "meetingSpeakerTrack";
inline constexpr std::string_view fileName = "speaker-track.jsonl";
inline constexpr std::string_view queueLabel = "marlet.speaker-track";
inline constexpr double pollPeriod = 2.0;
inline constexpr double snapshotPeriod = 30.0;
inline constexpr std::int64_t sizeCap = 8'388'608;
inline constexpr int deepestLevel = 11;
inline constexpr int elementsPerPoll = 400;
inline constexpr double pollBudget = 0.4;
inline constexpr std::size_t windowTextKept = 4000;

// Begins a track for the folder when the setting is on and Accessibility is granted; a running
// track is stopped first.
void start(const MeetingStore::Folder& folder);
// Ends the track and logs what it wrote.
void stop();
// One entry as one line of the folder's file; nothing once the track reached its cap.
void append(const platform::Json& entry, const MeetingStore::Folder& folder);

// The call window's tree of application `pid` in the file's text form; empty without a window.
std::string readTree(int pid);
// An element's line: its role, its titles and its selected and focused marks, joined by "|"; none
// when it carries nothing but its role.
std::optional<std::string> elementLine(const platform::AXElement& element);
// What is kept of a window reading: its first 4,000 characters.
std::string windowText(const std::string& recognized);
// Seconds since the start as written: one decimal, halves away from zero.
double roundedSeconds(double seconds);

} // namespace marlet::MeetingSpeakerTrack
