#pragma once

#include "platform/audio/Audio.hpp"
#include "platform/audio/ProcessTaps.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/Workspace.hpp"

#include <memory>

namespace marlet::testing {

// The stand-in desktop's call application in a meeting, with the child process that plays the
// call's sound, as call applications play it from a helper and not from the application itself.
struct CallAppStandIn {
    std::shared_ptr<platform::StandInApp> app;
    int helperPid = 0;

    static CallAppStandIn launch(platform::Desktop& desktop, platform::Audio& audio) {
        CallAppStandIn call{platform::StandInApps::launchCallApp(desktop.workspace()), 0};
        call.helperPid = call.app->pid() + 10'000;
        audio.processTaps().addProcess({.pid = call.app->pid(), .parent = 1, .bundleID = "us.zoom.xos"});
        audio.processTaps().addProcess({.pid = call.helperPid, .parent = call.app->pid()});
        return call;
    }

    // The other side speaks: the helper plays `source` on the default output.
    void play(platform::Audio& audio, platform::MicrophoneSource source) const {
        audio.playOutput(helperPid, std::move(source));
    }
};

} // namespace marlet::testing
