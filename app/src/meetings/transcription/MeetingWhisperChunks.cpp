#include "meetings/transcription/MeetingWhisperChunks.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/ServerManager.hpp"

namespace marlet::MeetingWhisperChunks {

bool enabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

bool available() {
    return ServerManager::shared().anyDownloadedModel().has_value();
}

const MeetingLiveCutter::Settings& settings() {
    static const MeetingLiveCutter::Settings chunks = [] {
        MeetingLiveCutter::Settings made;
        made.maximum = 30.0;
        return made;
    }();
    return chunks;
}

// Least body: the request to the Whisper sidecar; every stretch fails, so the saved audio is decoded.
MeetingLive::Decode decoder(const std::optional<std::string>&, bool) {
    return [](const std::string&, std::int64_t, std::int64_t, const std::string&, std::function<void()>,
              MeetingLive::Done done) {
        platform::DispatchQueue::main().async(
            [done = std::move(done)] { done(NativePilotStretchOutcome::failed("whisper-no-answer")); });
    };
}

} // namespace marlet::MeetingWhisperChunks
