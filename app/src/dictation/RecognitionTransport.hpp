#pragma once

#include "dictation/RecognitionRequestQueue.hpp"
#include "platform/foundation/Http.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// The entry of every HTTP request that carries audio to the local Whisper server (the dictation's,
// the server's warm-up, the meeting transcription's): each goes out through the one recognition
// request queue over the shared Http, in its turn. Any thread; nothing is sent on the caller's.
namespace RecognitionTransport {

using Priority = RecognitionRequestQueue::Priority;

// What came back. The status is not judged here: that is the caller's business.
struct Result {
    std::optional<std::string> body;
    std::optional<platform::Http::Response> response; // without its body, which is in `body`
    std::optional<platform::Http::Error> error;
    std::int64_t waitMilliseconds = 0; // the time the request waited in the queue
};
using Completion = std::function<void(Result result)>;

// Sends the fully built request in its turn. When its turn comes, `shouldStart` may still drop it
// (the completion then gets the error "cancelled"); `onStart` runs just before it goes out. Both
// run on the queue and must be quick. The queue moves on before the completion is called, and the
// completion never runs on the main thread.
void send(platform::Http::Request request, Priority priority, std::function<void()> onStart,
          std::function<bool()> shouldStart, Completion completion);
// A dictation in progress, by its hold's token: background requests wait until it ends.
void beginForeground(const std::string& owner);
void endForeground(const std::string& owner);

} // namespace RecognitionTransport

// The Whisper server went away: nothing accepted the connection, or it broke off.
bool isServerGoneError(const std::optional<platform::Http::Error>& error);

} // namespace marlet
