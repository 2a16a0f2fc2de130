#pragma once

#include "meetings/live/MeetingLive.hpp"
#include "meetings/live/MeetingLiveCutter.hpp"
#include "platform/foundation/Http.hpp"
#include "recognition/WhisperRequest.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// Live stretches of a meeting recognised by the Whisper sidecar, in the worker's result shape.
namespace marlet::MeetingWhisperChunks {

inline constexpr std::string_view enabledKey = "meetingWhisperChunks";
// Seconds of waiting per second of audio still to be recognised.
inline constexpr double settlePerSecond = 1.0;
inline constexpr double requestTimeout = 120.0;
// The longest wait for a sidecar raised after a refused chunk.
inline constexpr double raiseWaitSeconds = 20.0;

// What came back for a chunk: an answer that is not HTTP 200 arrives as nothing at all.
using Answer =
    std::function<void(std::optional<std::string> data, std::optional<platform::Http::Response> response,
                       std::optional<platform::Http::Error> error)>;
using Send = std::function<void(std::string wav, WhisperRequest::Fields fields, std::function<void()> started,
                                Answer completion, bool retry)>;

// Whether live lines may be recognised by the Whisper sidecar; on unless set otherwise.
bool enabled();
// A catalogue recognition model is on disk.
bool available();
// The live cutter's settings with stretches of at most 30 s.
const MeetingLiveCutter::Settings& settings();

// The sidecar request of one chunk, after the dictation's requests waiting before it. A refused
// first attempt raises the sidecar, waits for it and goes once more; `started` runs only for the
// first.
void send(std::string wav, WhisperRequest::Fields fields, std::function<void()> started, Answer completion,
          bool retry);
// A stretch decoder of the live transcription's shape; the strict one asks the server's own silence
// filter too. Results and `started` come on the main queue.
MeetingLive::Decode decoder(const std::optional<std::string>& language, bool strict, Send sender = send);
void transcribe(const std::string& path, std::int64_t offset, std::int64_t bytes, const std::string& sha256,
                std::function<void()> started, MeetingLive::Done completion,
                const WhisperRequest::Fields& fields, const Send& sender);
// Exactly `bytes` PCM bytes at `offset` after the 44-byte header, or none.
std::optional<std::string> readStretch(const std::string& path, std::int64_t offset, std::int64_t bytes);
NativePilotStretchOutcome outcome(const std::optional<std::string>& data,
                                  const std::optional<platform::Http::Error>& error);
// A subtitle credit, sign-off, sound tag or loop Whisper hears in silence or music.
bool isKnownArtifact(std::string_view text);
const std::set<std::string>& artifactPhrases();

} // namespace marlet::MeetingWhisperChunks
