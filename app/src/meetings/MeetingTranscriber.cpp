#include "meetings/MeetingTranscriber.hpp"

#include "common/Log.hpp"

namespace marlet::MeetingTranscriber {

// Least body: meeting transcription is not built yet; the log says that nothing was transcribed.
std::optional<std::filesystem::path> transcribeSession(const MeetingRecovery::Session& session) {
    Log::write("meeting: transcription is not available in this build; " +
               session.folder.url.filename().string() + " was not transcribed");
    return std::nullopt;
}

} // namespace marlet::MeetingTranscriber
