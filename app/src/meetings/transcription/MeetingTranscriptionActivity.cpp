/*
 * Keeps a process-wide count of running transcriptions per folder, guarded by one mutex. The key
 * is the store's standardized path, worked out before the lock is taken, so a start, an end and a
 * query for the same folder meet at one entry.
 */
#include "meetings/transcription/MeetingTranscriptionActivity.hpp"

#include "meetings/store/MeetingStore.hpp"

#include <map>
#include <mutex>
#include <string>

namespace marlet::MeetingTranscriptionActivity {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, long> counts;
};

Registry& activityRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void began(const std::filesystem::path& folder) {
    const std::string key = MeetingStore::standardizedPath(folder);
    auto& registry = activityRegistry();
    std::lock_guard guard(registry.mutex);
    ++registry.counts[key];
}

void ended(const std::filesystem::path& folder) {
    const std::string key = MeetingStore::standardizedPath(folder);
    auto& registry = activityRegistry();
    std::lock_guard guard(registry.mutex);
    const auto found = registry.counts.find(key);
    // With two overlapping runs the first end takes the count from 2 to 1 and the folder still
    // reads as busy. At 1 the entry is erased, and an end without a start changes nothing.
    if (found == registry.counts.end() || found->second <= 1) {
        if (found != registry.counts.end()) {
            registry.counts.erase(found);
        }
        return;
    }
    --found->second;
}

bool isTranscribing(const std::filesystem::path& folder) {
    const std::string key = MeetingStore::standardizedPath(folder);
    auto& registry = activityRegistry();
    std::lock_guard guard(registry.mutex);
    const auto found = registry.counts.find(key);
    return found != registry.counts.end() && found->second > 0;
}

} // namespace marlet::MeetingTranscriptionActivity
