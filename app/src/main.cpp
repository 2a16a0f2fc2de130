#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"

#include <csignal>
#include <memory>

using namespace marlet::platform;

int main() {
    // Termination requests are taken by a thread of their own and end the main loop in order.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Platform platform(std::make_shared<SystemClock>());
    Thread signalThread("com.marlet.signals", [&] {
        int received = 0;
        sigwait(&signals, &received);
        RunLoop::main().perform([] { RunLoop::main().stop(); });
    });
    RunLoop::main().run();
    return 0;
}
