/*
 * Sorts screen notifications into immediate rebuilds, when the geometry differs, and delayed ones,
 * when it doesn't. Each notification takes a new token, and a delayed rebuild runs only if its
 * token is still the latest, so a burst ends in at most one. Clock and scheduler are passed in as
 * functions; `live` supplies the real ones. The state has no locking and relies on everything
 * running on the main thread.
 */
#include "common/ScreenParametersResponder.hpp"

#include "common/ScreenGeometrySignature.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <string>

namespace marlet {

ScreenParametersResponder::Schedule ScreenParametersResponder::mainQueueSchedule() {
    return [](double delay, std::function<void()> work) {
        platform::DispatchQueue::main().asyncAfter(delay, std::move(work));
    };
}

std::shared_ptr<ScreenParametersResponder>
ScreenParametersResponder::make(ScreenGeometrySignature initial, Clock clock, Schedule schedule,
                                std::function<void()> rebuild, Report report, double settle, double minGap) {
    // The object must be owned by a shared_ptr: `receive` uses weak_from_this, which is empty
    // otherwise, and the trailing rebuild would then never run.
    return std::make_shared<ScreenParametersResponder>(std::move(initial), std::move(clock),
                                                       std::move(schedule), std::move(rebuild),
                                                       std::move(report), settle, minGap);
}

std::shared_ptr<ScreenParametersResponder>
ScreenParametersResponder::live(std::function<void()> rebuild, Report report, double settle, double minGap) {
    return make(
        ScreenGeometrySignature::capture(), [] { return platform::Clock::active().uptime(); },
        mainQueueSchedule(), std::move(rebuild), std::move(report), settle, minGap);
}

platform::NotificationCenter::Token
ScreenParametersResponder::observeScreens(const std::shared_ptr<ScreenParametersResponder>& responder) {
    return platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Screens::didChangeScreenParameters),
        [weak = std::weak_ptr(responder)](const platform::Notification&) {
            if (auto r = weak.lock()) {
                r->receive(ScreenGeometrySignature::capture());
            }
        },
        nullptr, &platform::DispatchQueue::main());
}

ScreenParametersResponder::ScreenParametersResponder(ScreenGeometrySignature initial, Clock clock,
                                                     Schedule schedule, std::function<void()> rebuild,
                                                     Report report, double settle, double minGap)
    : filter_(std::move(initial)), settle_(settle), minGap_(minGap), clock_(std::move(clock)),
      schedule_(std::move(schedule)), rebuild_(std::move(rebuild)), report_(std::move(report)) {}

void ScreenParametersResponder::receive(const ScreenGeometrySignature& signature) {
    // Every notification makes a pending trailing rebuild stale.
    const auto token = ++token_;
    if (filter_.accept(signature)) {
        // The new token has already cancelled a pending trailing rebuild, which this one replaces.
        // lastTrailingAt_ is left alone, as the gap applies between trailing rebuilds.
        rebuild_();
        return;
    }
    double delay = settle_;
    if (lastTrailingAt_) {
        // With settle 0.5, minGap 5, the last trailing rebuild at 10 and the clock at 12, the wait
        // is max(0.5, 10 + 5 - 12) = 3. At 20 the gap is over and the settle time applies.
        delay = std::max(settle_, *lastTrailingAt_ + minGap_ - clock_());
    }
    schedule_(delay, [weak = weak_from_this(), token] {
        if (auto responder = weak.lock()) {
            responder->trailingFired(token);
        }
    });
}

void ScreenParametersResponder::trailingFired(std::int64_t token) {
    // A later notification has taken over; it either rebuilt at once or scheduled its own work.
    if (token != token_) {
        return;
    }
    lastTrailingAt_ = clock_();
    ++trailingRebuilds;
    if (report_) {
        // Taking the count resets it, so each report covers the repeats since the one before,
        // including those ahead of a geometry change. Without a report function the count keeps
        // growing.
        report_(filter_.takeSkipped());
    }
    rebuild_();
}

} // namespace marlet
