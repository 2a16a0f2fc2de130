// The settings microphone test's live probes. Whether a recording runs is known only above the
// settings (the dictation keys, the recorder, the meeting recorder), so they are wired here.
#include "platform/runtime/Clock.hpp"
#include "settings/kit/V4MicTest.hpp"
#include "settings/kit/V4MicrophoneMeterInput.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppQuit.hpp"

namespace marlet {

V4MicTest::Probes V4MicTest::Probes::live() {
    return Probes{
        .authorization = platform::CaptureDevice::authorizationStatus,
        .requestAccess = platform::CaptureDevice::requestAccess,
        .busy = AppQuit::isBusy,
        .windowVisible = [] { return PrefsWindow::shared().isMeterVisible(); },
        .settingsShown = [] { return PrefsWindow::shared().isVisible(); },
        .now = [] { return platform::Clock::active().uptime(); },
        .openInput = V4MicrophoneMeterInput::open,
    };
}

} // namespace marlet
