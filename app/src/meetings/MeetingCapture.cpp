#include "meetings/MeetingCapture.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

MeetingCapture& MeetingCapture::shared() {
    return platform::Platform::current().shared<MeetingCapture>();
}

// Least body: meetings are not recorded yet.
bool MeetingCapture::isRecording() const {
    return false;
}

// Least body: meetings are not recorded yet.
std::optional<MeetingCapture::Session> MeetingCapture::session() const {
    return std::nullopt;
}

} // namespace marlet
