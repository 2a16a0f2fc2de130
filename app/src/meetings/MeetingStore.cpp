#include "meetings/MeetingStore.hpp"

namespace marlet::MeetingStore {

// No meetings are stored yet.
void housekeep() {}

} // namespace marlet::MeetingStore
