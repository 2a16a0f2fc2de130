#pragma once

#include "common/ScreenParametersFilter.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace marlet {

// Turns the system's screen-parameters notifications, which come in bursts in which often nothing
// changed, into rebuilds of a layout against the screens: at once when the geometry changed, else one
// trailing rebuild `settle` seconds after the burst, never sooner than `minGap` after the previous
// trailing one. Main thread.
class ScreenParametersResponder : public std::enable_shared_from_this<ScreenParametersResponder> {
public:
    using Clock = std::function<double()>;
    using Schedule = std::function<void(double delay, std::function<void()> work)>;
    using Report = std::function<void(int skipped)>;

    // The standard schedule: the work runs on the main queue after the delay.
    static Schedule mainQueueSchedule();

    static std::shared_ptr<ScreenParametersResponder> make(ScreenGeometrySignature initial, Clock clock,
                                                           Schedule schedule, std::function<void()> rebuild,
                                                           Report report, double settle, double minGap);
    ScreenParametersResponder(ScreenGeometrySignature initial, Clock clock, Schedule schedule,
                              std::function<void()> rebuild, Report report, double settle, double minGap);

    // A responder to the screens as they are, on the runtime clock and the main queue.
    static std::shared_ptr<ScreenParametersResponder> live(std::function<void()> rebuild, Report report,
                                                           double settle, double minGap);
    // Hands each screen-parameters notification, on the main queue, to `responder` while it lives.
    static platform::NotificationCenter::Token
    observeScreens(const std::shared_ptr<ScreenParametersResponder>& responder);

    // One notification, with the screens' signature now.
    void receive(const ScreenGeometrySignature& signature);
    int trailingRebuilds = 0;

private:
    void trailingFired(std::int64_t token);

    ScreenParametersFilter filter_;
    double settle_;
    double minGap_;
    Clock clock_;
    Schedule schedule_;
    std::function<void()> rebuild_;
    Report report_;
    std::int64_t token_ = 0;
    std::optional<double> lastTrailingAt_;
};

} // namespace marlet
