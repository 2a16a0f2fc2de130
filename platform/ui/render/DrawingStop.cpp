/*
 * A thread-local state links the drawing under way to the function that may stop it.
 */
#include "platform/ui/render/DrawingStop.hpp"

#include <utility>

namespace marlet::platform::ui {
namespace {

struct Stoppable {
    const std::function<bool()>* stops = nullptr;
    bool stopped = false;
};
thread_local Stoppable stoppable;

} // namespace

bool DrawingStop::run(const std::function<bool()>& stops, const std::function<void()>& draw) {
    // The outer run's state is set aside and put back, so a nested run's stop does not mark the
    // outer one stopped.
    const Stoppable outer = std::exchange(stoppable, Stoppable{&stops, false});
    draw();
    const bool stopped = stoppable.stopped;
    stoppable = outer;
    return !stopped;
}

bool DrawingStop::stopsHere() {
    // Once stopped, the function is not called again.
    if (stoppable.stops && !stoppable.stopped) {
        stoppable.stopped = (*stoppable.stops)();
    }
    return stoppable.stopped;
}

bool DrawingStop::stopped() {
    return stoppable.stopped;
}

} // namespace marlet::platform::ui
