#include "meetings/MeetingEngineRoute.hpp"

namespace marlet::MeetingEngineRoute {

// Least body: the bridge route for meetings is not built; meetings always go to Whisper.
bool canUseBridge() {
    return false;
}

} // namespace marlet::MeetingEngineRoute
