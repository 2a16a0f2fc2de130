#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/FileLock.hpp"

#include <mutex>
#include <optional>

namespace marlet::MeetingStore {

// The one lock of a folder's record: every read-change-write of meta.json, and of the changes held
// beside it, holds it, so the recorder, transcription, notes and the window never write over each
// other's change, nor another copy of the app (a handover runs two side by side) over its. It is
// this process's lock of the folder, then the folder's own (flock), which every copy takes. It is
// never held while another program's write of meta.json is waited for.
class RecordLock {
public:
    RecordLock(std::unique_lock<std::mutex> thisProcess, std::optional<platform::FileLock> everyCopy)
        : thisProcess_(std::move(thisProcess)), everyCopy_(std::move(everyCopy)) {}
    void unlock() {
        everyCopy_.reset();
        thisProcess_.unlock();
    }

private:
    std::unique_lock<std::mutex> thisProcess_;
    std::optional<platform::FileLock> everyCopy_; // let go first
};

RecordLock lockRecord(const Folder& folder);

} // namespace marlet::MeetingStore
