#include "shell/ProcessEntry.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/HeapMemory.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppQuit.hpp"
#include "shell/ChildModes.hpp"
#include "shell/MarletEditMenu.hpp"

#include <csignal>
#include <memory>
#include <unistd.h>

namespace marlet::ProcessEntry {

int run(std::vector<std::string> arguments, const LaunchHooks& hooks) {
    platform::HeapMemory::holdThresholds();
    ChildModes::run(arguments);
    // A copy started to take over from a running one holds that one from here on, and its keeper holds
    // it; it says it came up once its launch has opened the lock file, and then waits for that one's
    // end. A copy its keeper started again after a new copy that did not run is told how that one ended.
    auto arrival = platform::Handover::Arrival::take(arguments, hooks.timing);
    auto failedCopy = platform::Handover::Failure::take(arguments);
    // A write to a side process that died, or to a copy that no longer waits for this one's word, fails
    // with EPIPE instead of ending the app, and a write past a file-size limit fails with EFBIG, as one
    // on a full disk does. Children get every signal back at its default.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);

    // Termination requests are taken by a thread of their own and end the app through the main loop.
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &termination, nullptr);

    platform::Platform platform(std::make_shared<platform::SystemClock>());
    auto settingsFiles = AppDelegate::logSettingsFiles();
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set("AppleFontSmoothing", 0);
    (void)defaults.remove("settingsV4");
    platform::Desktop::current().application().setActivationPolicy(platform::ActivationPolicy::accessory);
    MarletEditMenu::install(platform::Desktop::current().application());

    AppDelegate& delegate = AppDelegate::shared();
    delegate.setArguments(arguments);
    delegate.setArrival(std::move(arrival));
    delegate.setFailedCopy(failedCopy);
    delegate.setHooks(hooks);
    platform::Thread signals("com.marlet.signals", [&termination] {
        int received = 0;
        platform::ScopedBlockingCall blocking;
        sigwait(&termination, &received);
        platform::RunLoop::main().perform([] { AppDelegate::shared().terminate(); });
    });
    platform::RunLoop::main().perform([&delegate] { delegate.finishLaunching(); });
    platform::RunLoop::main().run();
    // A quit that did not come from a signal leaves the signal thread waiting: wake it to finish.
    ::kill(::getpid(), SIGTERM);
    return AppQuit::exitStatus();
}

} // namespace marlet::ProcessEntry
