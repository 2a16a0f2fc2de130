#include "models/MeetingModelInstaller.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

MeetingModelInstaller& MeetingModelInstaller::shared() {
    return platform::Platform::current().shared<MeetingModelInstaller>();
}

// Least body: the meeting model is not installed by this build yet.
MeetingModelInstaller::Phase MeetingModelInstaller::phase() const {
    return Phase::idle;
}

} // namespace marlet
