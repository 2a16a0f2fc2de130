#pragma once

#include "meetings/store/MeetingStore.hpp"

#include <vector>

namespace marlet::MeetingRecovery {

// A recording session rebuilt from a stored meeting's folder.
struct Session {
    MeetingStore::Folder folder;
};

// The stored meetings with a recording and no transcript.
std::vector<MeetingStore::Folder> abandonedFolders();
// Transcribes the abandoned recordings no longer than `maximumSeconds` (0: every one); how many.
int run(double maximumSeconds);
Session session(const MeetingStore::Folder& folder);

} // namespace marlet::MeetingRecovery
