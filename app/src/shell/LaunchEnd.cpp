/*
 * Runs a callback once, a given delay after the first `start`, by a one-shot timer on the main
 * loop.
 */
#include "shell/LaunchEnd.hpp"

namespace marlet {

void LaunchEnd::start(double quietSpell, std::function<void()> ran) {
    // The timer is kept after it fires, so a later start does nothing either.
    if (timer_) {
        return;
    }
    timer_ = platform::Timer::make(quietSpell, false, [ran = std::move(ran)](platform::Timer&) { ran(); });
    platform::RunLoop::main().add(timer_, quietSpell, platform::RunLoopModes::common());
}

} // namespace marlet
