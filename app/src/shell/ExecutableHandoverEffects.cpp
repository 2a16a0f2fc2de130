// The live operations of the executable handover: the relaunch and the service exit are the
// shell's, the remainder records delivery's, so they are wired here at the top.
#include "delivery/DictationRemainder.hpp"
#include "input/tap/ExecutableHandover.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppRelaunch.hpp"

#include <unistd.h>

namespace marlet {

ExecutableHandover::Effects ExecutableHandover::Effects::live() {
    return Effects{
        .executablePath = [] { return platform::Bundle::main().executablePath(); },
        .isExecutable = platform::Files::isExecutableFile,
        .startRelaunch =
            [](std::function<void(bool)> told) {
                AppRelaunch::start(platform::Bundle::main().bundlePath(), ::getpid(), AppRelaunch::waitSteps,
                                   AppRelaunch::thisProgram, std::move(told));
            },
        .remainderRecordCount = DictationRemainder::recordCount,
        .serviceExit = AppQuit::serviceExit,
    };
}

} // namespace marlet
