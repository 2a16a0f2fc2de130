#include "accessibility/ScreenRecordingAccess.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet {

bool ScreenRecordingAccess::preflight() {
    return platform::Desktop::current().permissions().preflightScreenCapture();
}

bool ScreenRecordingAccess::wasRequested() {
    return wasRequested(platform::Defaults::standard());
}

bool ScreenRecordingAccess::wasRequested(platform::Defaults& defaults) {
    if (auto requested = defaults.boolValue(requestedKey)) {
        return *requested;
    }
    bool warned = defaults.boolValue(meetingConsentWarnedKey).value_or(false);
    (void)defaults.set(requestedKey, warned);
    return warned;
}

} // namespace marlet
