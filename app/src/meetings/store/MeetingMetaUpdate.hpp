#pragma once

#include "meetings/store/MeetingMeta.hpp"

namespace marlet::MeetingStore {

// Lays over `meta` the changes the main thread made that still wait for meta.json to settle, so that
// it reads what it wrote.
void layWaitingChanges(const Folder& folder, Meta& meta);

} // namespace marlet::MeetingStore
