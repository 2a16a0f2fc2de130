/*
 * Turns a recorded session into a saved transcript and brings the meeting's record, the monthly
 * statistics, audio retention and the live feed up to date with it. transcribeSession() is the
 * entry that registers the work as an activity; transcribeAndSave() does the work inside it. The
 * transcript is written before the record is changed, so a failed write leaves the record as it
 * was.
 */
#include "meetings/MeetingTranscriber.hpp"

#include "common/Log.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/transcription/MeetingTranscribe.hpp"
#include "meetings/transcription/MeetingTranscriptionActivity.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet::MeetingTranscriber {

std::optional<std::filesystem::path> transcribeSession(const MeetingCapture::Session& session) {
    return MeetingTranscriptionActivity::during(session.folder(), [&] { return transcribeAndSave(session); });
}

std::optional<std::filesystem::path> transcribeAndSave(const MeetingCapture::Session& session) {
    const auto result = transcribe(session);
    if (result.recognitionFailed) {
        Log::write("meeting: transcript not made - recognition did not answer; the recording is kept");
        return std::nullopt;
    }
    const MeetingStore::Folder folder{session.folder()};
    // The record and the presence of a transcript are read before the write and the update below,
    // which change both; the statistics need the earlier state.
    const auto before = MeetingStore::readMeta(folder);
    const bool savedBefore = folder.hasTranscript();
    const auto url = folder.transcriptURL();
    if (const auto written = platform::Files::writeAtomically(url, result.markdown); !written) {
        Log::write("⚠ meeting: could not save the transcript — " + written.error().message());
        return std::nullopt;
    }
    (void)platform::Files::setMode(url, platform::Files::privateFileMode);
    // A transcript with holes is kept, but the meeting stays untranscribed: its audio is not yet
    // the only copy of the missing words to let go.
    const bool complete = result.holes == 0;
    if (!complete) {
        Log::write("⚠ meeting: " + std::to_string(result.holes) +
                   " windows were not recognized - the transcript has gaps and the recording is kept");
    }
    // The flag is set from this run's result, so a later run without holes can turn an incomplete
    // meeting into a transcribed one.
    MeetingStore::updateMeta(folder, [&](MeetingStore::Meta& meta) {
        meta.transcribed = complete;
        meta.echoShare = result.echoShare;
    });
    // Counted at the first transcript saved, whether or not it was whole.
    if (before && !before->transcribed && !savedBefore) {
        MonthlyStats::recordMeetingSeconds(before->started, before->seconds);
    }
    Log::write("meeting: transcript saved — " + folder.name() + "/" + url.filename().string());
    // Zero days means the audio need not wait for a later pass, so retention runs now, after the
    // record has been updated.
    if (MeetingStore::audioRetentionDays() == 0) {
        MeetingStore::applyRetention(MeetingStore::rootPath(), platform::Clock::active().now(), 0, true);
    }
    // The name is copied into the task because the folder is a local that may be gone when the
    // main queue runs it.
    platform::DispatchQueue::main().async([name = folder.name()] { MeetingLiveFeed::shared().end(name); });
    return url;
}

} // namespace marlet::MeetingTranscriber
