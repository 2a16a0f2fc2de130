#pragma once

#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/Published.hpp"

#include <functional>
#include <memory>

namespace marlet {

// How long the unfold takes, in milliseconds: the band widens, then the card grows; it folds back
// faster.
struct UnfoldTiming {
    static constexpr double widenMs = 140;
    static constexpr double growMs = 220;
    static constexpr double openMs = widenMs + growMs;
    static constexpr double closeMs = openMs * 0.62;
};

// The quick panel's open/close clock: `t` runs linearly from 0 to 1 while opening and back to 0
// while closing, on a 60 Hz timer of the main run loop; the shape does the easing. Main thread.
class UnfoldDriver {
public:
    using Clock = std::function<double()>;

    // The clock reads seconds; the default is the platform's monotonic clock.
    explicit UnfoldDriver(Clock clock = {});
    ~UnfoldDriver();
    UnfoldDriver(const UnfoldDriver&) = delete;
    UnfoldDriver& operator=(const UnfoldDriver&) = delete;

    // From 0, or on from the current `t` when a close is being reversed.
    void open(bool resume);
    // The completion runs once when `t` reaches 0; a newer close or an open drops it uncalled.
    void close(std::function<void()> completion);
    // Stops at once, fully open, dropping a pending completion.
    void finish();

    bool closing() const { return closing_; }
    bool running() const { return timer_ != nullptr; }
    // The seam line rides the opening edge and fades out over its last 8 %.
    double seamOpacity() const;

    platform::ui::Published<double> t{1.0};

private:
    void start();
    void tick();
    void stopTimer();

    Clock clock_;
    std::shared_ptr<platform::Timer> timer_;
    double startedAt_ = 0;
    double from_ = 0;
    bool closing_ = false;
    std::function<void()> completion_;
};

} // namespace marlet
