#pragma once

namespace marlet::MeetingStore {

// Ensures the meetings folder and applies audio retention.
void housekeep();

} // namespace marlet::MeetingStore
