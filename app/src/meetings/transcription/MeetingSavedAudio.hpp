#pragma once

#include "meetings/live/MeetingLive.hpp"
#include "meetings/transcription/MeetingEngineRoute.hpp"
#include "meetings/windows/MeetingStitch.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The second recognition pass over a saved channel: windows of at most 60 s, each recognised by the
// Whisper sidecar or by the worker's stretch decoding, stitched into one word list.
namespace marlet::MeetingTranscriber {

inline constexpr double windowRequestTimeout = 300.0;
inline constexpr double sidecarRaiseSeconds = 20.0;
// The whole wait for one bridge window: the worker's own limit for the job, twice (it repeats a job
// once on a fresh worker), and room for the worker to start and for the jobs queued before it.
double workerWindowLimit(std::int64_t bytes);

// One Whisper window, blocking; the body, or none. A refused first attempt raises the sidecar and
// goes once more.
std::optional<std::string> sendWindow(const std::string& wav, bool vad,
                                      const std::optional<std::string>& language, bool retry);
// One bridge window, blocking: the worker's answer, or "no-answer" when none came within
// `workerWindowLimit`. On the main thread the main loop turns while it waits. `decode` is the
// worker's stretch decoding unless given.
NativePilotStretchOutcome decodeOnWorker(const std::string& path, std::int64_t offset, std::string_view pcm,
                                         const MeetingLive::Decode& decode = {});
// The channel's words; `recognitionFailed` when a bridge window or every Whisper window failed, and
// `holes` counting the Whisper windows that left a gap.
MeetingStitch decodeSavedAudio(const std::filesystem::path& file, std::string_view name,
                               std::optional<MeetingEngineRoute::Destination> engine,
                               const std::optional<std::string>& language,
                               const MeetingLive::Decode& decode = {});

} // namespace marlet::MeetingTranscriber
