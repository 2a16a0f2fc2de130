#pragma once

#include "meetings/store/MeetingStore.hpp"

#include <mutex>

namespace marlet::MeetingStore {

// The one lock of a folder's record in this process: every read-change-write of meta.json holds
// it, so the recorder, transcription, notes and the window never write over each other's change.
// It is never held while another program's write of meta.json is waited for.
std::unique_lock<std::mutex> lockRecord(const Folder& folder);

} // namespace marlet::MeetingStore
