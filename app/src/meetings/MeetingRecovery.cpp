#include "meetings/MeetingRecovery.hpp"

namespace marlet::MeetingRecovery {

// Least body: no meetings are recorded or stored yet, so none is abandoned and none transcribed.
std::vector<MeetingStore::Folder> abandonedFolders() {
    return {};
}
int run(double) {
    return 0;
}

Session session(const MeetingStore::Folder& folder) {
    return Session{folder};
}

} // namespace marlet::MeetingRecovery
