#include "meetings/MeetingStore.hpp"

namespace marlet::MeetingStore {

// Least body: no meetings are stored yet.
void housekeep() {}

} // namespace marlet::MeetingStore
