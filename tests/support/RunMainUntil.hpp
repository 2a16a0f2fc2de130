#pragma once

#include "platform/runtime/ManualClock.hpp"

#include <functional>

namespace marlet::testing {

// Runs the main loop until `done` holds, for waits on the world outside the runtime (child
// processes, sockets, files they write) that the manual clock does not drive; `done` is asked
// after every main-loop event and at least every 10 ms. False when `realSeconds` of real time
// pass first: that bounds a broken test, it is not a timing under test, so the default is the
// manual clock's own ceiling, past copies of the app under ThreadSanitizer on two loaded cores.
bool runMainUntil(const std::function<bool()>& done,
                  double realSeconds = platform::ManualClock::workCeilingSeconds);

} // namespace marlet::testing
