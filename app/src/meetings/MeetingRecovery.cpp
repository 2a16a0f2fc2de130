/*
 * Finds stored recordings that have audio but no transcript and puts them through the transcriber
 * one after another. run() takes its list from candidates(), measures each with recordedSeconds(),
 * and rebuilds a capture session from the folder so that the ordinary transcription path can be
 * reused. A live recording takes precedence: it is checked before the work starts and again before
 * each transcription. The server manager is told when the run begins and ends, and those two calls
 * must stay paired.
 */
#include "meetings/MeetingRecovery.hpp"

#include "common/Log.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/ServerManager.hpp"

#include <algorithm>

namespace marlet::MeetingRecovery {
namespace {

constexpr double recoveryMinimumSeconds = 1;

} // namespace

// Without a record only the microphone file is measured. With a record of 0 seconds the longer
// track wins: 30 s of microphone and 45 s of system sound give 45. A missing file measures 0, so
// it never wins over a real one.
double recordedSeconds(const MeetingStore::Folder& folder, const std::optional<MeetingStore::Meta>& meta) {
    if (!meta) {
        return MeetingTranscriber::wavSeconds(folder.micURL());
    }
    if (meta->seconds > 0) {
        return meta->seconds;
    }
    return std::max(MeetingTranscriber::wavSeconds(folder.micURL()),
                    MeetingTranscriber::wavSeconds(folder.systemURL()));
}

MeetingCapture::Session session(const MeetingStore::Folder& folder) {
    const auto meta = MeetingStore::readMeta(folder);
    MeetingCapture::Session made;
    // With no record the true start is unknown, and the current time stands in for it.
    made.started = meta ? meta->started : platform::Clock::active().now();
    made.micURL = folder.micURL();
    // Left unset when there is no such file, which marks the session as recorded from the
    // microphone only.
    if (std::filesystem::exists(folder.systemURL())) {
        made.systemURL = folder.systemURL();
    }
    made.seconds = recordedSeconds(folder, meta);
    // The engine noted in the record is resolved anew; without one the session keeps its default.
    if (meta && meta->engine) {
        made.engine = MeetingEngineRoute::resolve(MeetingEngineRoute::destination(*meta->engine));
    }
    if (meta) {
        made.language = meta->language;
    }
    return made;
}

std::vector<MeetingStore::Folder> candidates() {
    std::vector<MeetingStore::Folder> found;
    for (auto& folder : MeetingStore::foldersWithoutTranscript(MeetingStore::rootPath())) {
        // Either track is enough. The comparison is strict, so a file of exactly 1 s does not
        // qualify.
        if (MeetingTranscriber::wavSeconds(folder.micURL()) > recoveryMinimumSeconds ||
            MeetingTranscriber::wavSeconds(folder.systemURL()) > recoveryMinimumSeconds) {
            found.push_back(std::move(folder));
        }
    }
    return found;
}

int run(double limitSeconds) {
    if (MeetingCapture::shared().isRecording()) {
        return 0;
    }
    const auto folders = candidates();
    if (folders.empty()) {
        return 0;
    }
    // Comes after the early returns, so that every path from here on reaches meetingRunEnded().
    ServerManager::shared().meetingRunBegan();
    int recovered = 0;
    std::vector<std::string> left;
    for (const auto& folder : folders) {
        const double seconds = recordedSeconds(folder, MeetingStore::readMeta(folder));
        // The limit itself still passes: with 600, a recording of 600 s is transcribed and one of
        // 1500 s is listed as "(25 min)".
        if (limitSeconds > 0 && seconds > limitSeconds) {
            left.push_back(folder.name() + " (" + std::to_string(static_cast<long long>(seconds / 60)) +
                           " min)");
            continue;
        }
        if (MeetingCapture::shared().isRecording()) {
            // Leaves the loop rather than the function, so the summary is still logged and the run
            // is still closed.
            break;
        }
        Log::write("meeting/recovery: transcribing abandoned recording «" + folder.name() + "», " +
                   std::to_string(static_cast<long long>(seconds)) + " s");
        // The meetings window marks the row while it is transcribed and lists it anew once done.
        auto making = [name = folder.name()](bool on) {
            platform::DispatchQueue::main().async([name, on] { MeetingLiveFeed::shared().setMakingTranscript(name, on); });
        };
        making(true);
        if (MeetingTranscriber::transcribeSession(session(folder))) {
            ++recovered;
        }
        // Posted after a failure too, or the row would stay marked as being transcribed.
        making(false);
    }
    if (!left.empty()) {
        std::string list;
        for (const auto& entry : left) {
            list += (list.empty() ? "" : ", ") + entry;
        }
        Log::write("meeting/recovery: long recordings left for an explicit command (--meeting-recover): " +
                   list);
    }
    if (recovered > 0) {
        Log::write("meeting/recovery: transcripts recovered " + std::to_string(recovered));
    }
    ServerManager::shared().meetingRunEnded();
    return recovered;
}

} // namespace marlet::MeetingRecovery
