#include "meetings/MeetingStore.hpp"

#include "common/AppIdentity.hpp"

namespace marlet::MeetingStore {

std::filesystem::path rootPath() {
    return std::filesystem::path(AppIdentity::supportDirectory()) / "Meetings";
}

// Least body: no meetings are stored yet.
void housekeep() {}

} // namespace marlet::MeetingStore
