#include "input/tap/RunningExecutable.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <unistd.h>

namespace marlet {
namespace {

struct LaunchIdentity {
    std::once_flag taken;
    std::optional<ExecutableIdentity> identity;
};

bool ownPathResolvable() {
    char buffer[4096];
    return ::readlink("/proc/self/exe", buffer, sizeof buffer) > 0;
}

} // namespace

std::optional<ExecutableIdentity> RunningExecutable::launchIdentity() {
    auto& launch = platform::Platform::current().shared<LaunchIdentity>();
    std::call_once(launch.taken, [&launch] {
        if (auto path = platform::Bundle::main().executablePath()) {
            launch.identity = ExecutableIdentity::of(*path);
        }
    });
    return launch.identity;
}

void RunningExecutable::takeLaunchIdentity() {
    (void)launchIdentity();
}

bool RunningExecutable::isIntact() {
    const bool resolvable = ownPathResolvable();
    auto launch = launchIdentity();
    auto path = platform::Bundle::main().executablePath();
    if (!path) {
        return resolvable;
    }
    return isIntact(resolvable, launch, ExecutableIdentity::of(*path));
}

bool RunningExecutable::isIntact(bool pathResolvable, const std::optional<ExecutableIdentity>& launch,
                                 const std::optional<ExecutableIdentity>& current) {
    if (pathResolvable && launch && current) {
        return *launch == *current;
    }
    return pathResolvable;
}

} // namespace marlet
