#include "platform/ui/Timeline.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Context.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace marlet::platform::ui {
namespace {

struct TimelineView {
    Date start;
    double interval = 1;
    std::function<View(Date)> content;

    View body(Context& context) const {
        Date now = Clock::active().now();
        Date tick = periodicTick(start, interval, now);
        // One wake at a time: each wake rebuilds the view, which sets the next one. A wake that
        // finds the view gone changes nothing.
        State<int> wakes = context.state(0);
        State<std::shared_ptr<int>> planned = context.state(std::make_shared<int>(-1));
        int wake = wakes.get();
        if (*planned.get() != wake) {
            *planned.get() = wake;
            Date next = now < start ? start : tick + interval;
            DispatchQueue::main().asyncAfter(std::max(next - now, 0.0), [wakes, wake] { wakes.set(wake + 1); });
        }
        return content(tick);
    }
};

} // namespace

Date periodicTick(Date start, double interval, Date now) {
    if (now <= start || interval <= 0) {
        return start;
    }
    // Within a microsecond of a tick counts as at it: a wake set for a tick must not land before it.
    return start + std::floor((now - start) / interval + 1e-6) * interval;
}

View PeriodicTimeline(Date start, double interval, std::function<View(Date tick)> content) {
    return View(TimelineView{start, interval, std::move(content)});
}

} // namespace marlet::platform::ui
