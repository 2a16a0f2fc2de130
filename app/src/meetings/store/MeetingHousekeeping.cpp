/*
 * Looks after the meeting folders on disk: moves one to the Trash on request, deletes audio that
 * has outlived its retention period, and runs the housekeeping pass that joins these chores. The
 * pass prepares the root, brings in legacy recordings, applies retention, starts reading the
 * records ahead and, if some recordings lack a transcript, schedules their recovery. Outcomes go
 * to the log.
 */
#include "meetings/store/MeetingHousekeeping.hpp"

#include "common/Log.hpp"
#include "meetings/MeetingRecovery.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdio>
#include <string>

namespace marlet::MeetingStore {

namespace fs = std::filesystem;

namespace {

constexpr double bytesPerMegabyte = 1048576.0;
constexpr double secondsPerDay = 86400.0;

// The format must take exactly one double; with "%.1f", 1572864 bytes give 1.5.
std::string meetingMegabytes(std::int64_t bytes, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(bytes) / bytesPerMegabyte);
    return text;
}

} // namespace

DeleteResult trash(const Folder& folder) {
    // Measured before the move, while the files are still at this path.
    std::int64_t bytes = folder.audioBytes();
    auto moved = platform::Desktop::current().workspace().moveToTrash(folder.url);
    if (!moved) {
        Log::write("⚠ meeting: «" + folder.name() + "» was not deleted (" + moved.error() + ")");
        return DeleteResult{};
    }
    Log::write("meeting: «" + folder.name() + "» moved to Trash (" + meetingMegabytes(bytes, "%.1f") +
               " MB audio)");
    return DeleteResult{DeleteResult::Kind::trashed, *moved};
}

std::int64_t audioRetentionDays() {
    return platform::Defaults::standard().integer(audioDaysKey).value_or(defaultAudioDays);
}

// With useSetting the days passed in are ignored. A negative number keeps audio for good;
// otherwise it goes once its age reaches the limit: with 30 days, 29.9 stays and 30.0 goes.
// Returns the bytes freed.
std::int64_t applyRetention(const fs::path& root, platform::Date now, std::int64_t days, bool useSetting) {
    if (useSetting) {
        days = audioRetentionDays();
    }
    std::int64_t total = 0;
    for (const auto& folder : folders(root)) {
        if (!folder.hasAudio()) {
            continue;
        }
        // Only a record meta.json itself holds says the audio may go: one that is missing, does not
        // read or is being written may be the only word on what the audio is for.
        auto meta = readStoredMeta(folder);
        if (!meta) {
            Log::write("⚠ meeting/cleanup: «" + folder.name() + "» has no record to go by (meta.json " +
                       meta.error() + ") - its audio is kept");
            continue;
        }
        // In seconds, counted from the start of the meeting: 2592000 / 86400 is 30 days.
        double age = now - meta->started;
        // A transcript with gaps leaves the record untranscribed: the audio still holds the words.
        if (!folder.hasTranscript() || !meta->transcribed || days < 0 ||
            age / secondsPerDay < static_cast<double>(days)) {
            continue;
        }
        // Taken before the files are removed, or there would be nothing left to measure.
        std::int64_t freed = folder.audioBytes();
        (void)platform::Files::remove(folder.micURL());
        (void)platform::Files::remove(folder.systemURL());
        // Notes in the record that the audio is gone; the transcript stays.
        updateMeta(folder, [](Meta& record) { record.audioRemoved = true; });
        total += freed;
        char daysText[32];
        std::snprintf(daysText, sizeof daysText, "%.0f", age / secondsPerDay);
        Log::write("meeting/cleanup: audio «" + folder.name() + "» deleted by retention (" + daysText +
                   " days, " + meetingMegabytes(freed, "%.1f") + " MB freed)");
    }
    return total;
}

void housekeep() {
    // Outside an app bundle the pass ends here, before any folder is created, moved or cleaned.
    if (!Log::isAppBundleRuntime()) {
        return;
    }
    ensureRoot();
    fs::path root = rootPath();
    // Comes before retention, so that recordings just moved in are covered by the same pass.
    moveLegacyRecordings(legacyPath(), root);
    // The 0 has no effect, as true makes the setting decide.
    applyRetention(root, platform::Clock::active().now(), 0, true);
    // Off the main thread, for the meetings window's first opening to find every record read.
    readRecordsAhead(root);
    auto waiting = foldersWithoutTranscript(root);
    if (waiting.empty()) {
        return;
    }
    std::string names;
    for (const auto& folder : waiting) {
        names += (names.empty() ? "" : ", ") + folder.name();
    }
    Log::write("meeting: " + std::to_string(waiting.size()) + " recordings without a transcript - " + names);
    // Reached only when a transcript is lacking. The delayed block captures nothing, so recovery
    // does not rely on the list gathered here.
    platform::DispatchQueue::global(platform::QualityOfService::utility).asyncAfter(recoveryDelaySeconds, [] {
        MeetingRecovery::run(recoveryMaximumSeconds);
    });
}

} // namespace marlet::MeetingStore
