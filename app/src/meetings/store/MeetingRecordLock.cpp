/*
 * Gives out the lock of one meeting folder's record: a mutex looked up by normalised path, then an
 * exclusive file lock on the folder itself.
 */
#include "meetings/store/MeetingRecordLock.hpp"

#include "platform/runtime/Platform.hpp"

#include <map>
#include <memory>
#include <string>

namespace marlet::MeetingStore {

namespace {

struct RecordLocks {
    std::mutex guard;
    std::map<std::string, std::unique_ptr<std::mutex>> byPath;
};

} // namespace

RecordLock lockRecord(const Folder& folder) {
    auto& locks = platform::Platform::current().shared<RecordLocks>();
    std::mutex* lock = nullptr;
    {
        std::lock_guard held(locks.guard);
        auto& entry = locks.byPath[folder.url.lexically_normal().string()];
        if (!entry) {
            entry = std::make_unique<std::mutex>();
        }
        // Entries are not erased here and each mutex sits on the heap, so the pointer outlives the
        // guard, and waiting below for a busy folder holds up no other.
        lock = entry.get();
    }
    std::unique_lock thisProcess(*lock);
    // A folder gone has no record to write over.
    auto everyCopy = platform::FileLock::exclusive(folder.url);
    return RecordLock(std::move(thisProcess),
                      everyCopy ? std::optional(std::move(*everyCopy)) : std::nullopt);
}

} // namespace marlet::MeetingStore
