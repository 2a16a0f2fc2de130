/*
 * Makes a stopped meeting's transcript on a background queue and lets other code ask or wait for
 * its end. begin enters the folder in a shared pending set, and the job removes it when done and
 * wakes the waiters. The live feed's flag is changed on the main thread only.
 */
#include "meetings/MeetingAfterStop.hpp"

#include "common/Log.hpp"
#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/runtime/Wait.hpp"

#include <mutex>
#include <set>
#include <string>

namespace marlet::MeetingAfterStop {
namespace {

struct Pending {
    std::mutex mutex;
    platform::Condition changed;
    std::set<std::string> folders;
};

Pending& pendingFolders() {
    static Pending pending;
    return pending;
}

} // namespace

bool isNeeded(bool bridge, bool collectedDuringCall) {
    return bridge || collectedDuringCall;
}

void begin(const std::filesystem::path& folder) {
    platform::assertMainThread();
    // The same standardized path is the key in begin, isPending and waitUntilDone, so they agree
    // on a folder.
    const std::string key = MeetingStore::standardizedPath(folder);
    {
        auto& pending = pendingFolders();
        std::lock_guard guard(pending.mutex);
        // A folder already in the set makes a second begin do nothing, so one job at a time runs
        // for it.
        if (!pending.folders.insert(key).second) {
            return;
        }
    }
    const MeetingStore::Folder stored{folder};
    // Raised before the job is queued; the job lowers it through the main queue, so that cannot
    // come first.
    MeetingLiveFeed::shared().setMakingTranscript(stored.name(), true);
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async([stored, key] {
        if (!MeetingTranscriber::transcribeSession(MeetingRecovery::session(stored))) {
            Log::write(
                "meeting: the transcript did not make itself after the stop - the recording is kept and can "
                "be transcribed from the meetings window");
        }
        {
            auto& pending = pendingFolders();
            std::lock_guard guard(pending.mutex);
            // Runs after a failed transcription too, otherwise waiters would block for good.
            pending.folders.erase(key);
            pending.changed.notifyAll();
        }
        platform::DispatchQueue::main().async(
            [name = stored.name()] { MeetingLiveFeed::shared().setMakingTranscript(name, false); });
    });
}

bool isPending(const std::filesystem::path& folder) {
    const std::string key = MeetingStore::standardizedPath(folder);
    auto& pending = pendingFolders();
    std::lock_guard guard(pending.mutex);
    return pending.folders.contains(key);
}

void waitUntilDone(const std::filesystem::path& folder) {
    const std::string key = MeetingStore::standardizedPath(folder);
    auto& pending = pendingFolders();
    std::unique_lock lock(pending.mutex);
    // A wake-up may be for another folder, so the set is checked again each time; a folder that is
    // not pending returns at once.
    pending.changed.wait(lock, [&] { return !pending.folders.contains(key); });
}

} // namespace marlet::MeetingAfterStop
