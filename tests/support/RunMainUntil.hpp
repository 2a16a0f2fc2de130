#pragma once

#include <functional>

namespace marlet::testing {

// Runs the main loop until `done` holds, for waits on the world outside the runtime (child
// processes, sockets, files they write) that the manual clock does not drive; `done` is asked
// after every main-loop event and at least every 10 ms. False when `realSeconds` of real time
// pass first: that bounds a broken test, it is not a timing under test, so the default leaves room
// for copies of the app under ThreadSanitizer sharing two busy cores.
bool runMainUntil(const std::function<bool()>& done, double realSeconds = 60);

} // namespace marlet::testing
