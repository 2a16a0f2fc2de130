// The live operations of the executable handover: the relaunch shell and the service exit are the
// shell's, the remainder records delivery's, so they are wired here at the top.
#include "delivery/DictationRemainder.hpp"
#include "input/tap/ExecutableHandover.hpp"
#include "platform/foundation/Bundle.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppRelaunch.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace marlet {

ExecutableHandover::Effects ExecutableHandover::Effects::live() {
    return Effects{
        .executablePath = [] { return platform::Bundle::main().executablePath(); },
        .isExecutable =
            [](const std::filesystem::path& path) {
                struct stat info {};
                return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                       ::access(path.c_str(), X_OK) == 0;
            },
        .startRelaunch =
            [] {
                return AppRelaunch::start(platform::Bundle::main().bundlePath(), ::getpid(),
                                          AppRelaunch::waitSteps);
            },
        .remainderRecordCount = DictationRemainder::recordCount,
        .serviceExit = AppQuit::serviceExit,
    };
}

} // namespace marlet
