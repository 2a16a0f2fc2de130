/*
 * Makes scripted time pass either by advancing a manual clock from the main thread or by waiting
 * on a semaphore that nobody signals, so the wait ends by timeout.
 */
#include "platform/desktop/ScriptedDelay.hpp"

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet::platform {

void passScriptedTime(double seconds) {
    if (seconds <= 0) {
        return;
    }
    if (Thread::isMainThread()) {
        if (auto* manual = dynamic_cast<ManualClock*>(&Platform::current().clock())) {
            manual->advance(seconds, ManualClock::Main::blocked);
            return;
        }
    }
    Semaphore never;
    never.waitFor(seconds);
}

} // namespace marlet::platform
