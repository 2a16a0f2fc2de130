#include "meetings/MeetingRecovery.hpp"

namespace marlet::MeetingRecovery {

// Least body: recovery is not built yet, so no stored meeting is taken as abandoned and none is
// transcribed.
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
