#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "presence/LaunchArrivalScene.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace marlet {

// Once per process, right after launch: a mote opens at the middle of the screen under the pointer
// and flies to the status item, on the display's frames. A change of the screens or the system going
// to sleep ends it early. Main thread.
class LaunchArrival {
public:
    static LaunchArrival& shared();
    ~LaunchArrival();

    // Refuses, with a log line, when there is no screen, a full-screen window covers it, or the status
    // item is not on it. A second start does nothing.
    void start();

    bool isShowing() const { return scene_.has_value(); }
    bool hasHandedOver() const { return handedOver_; }
    // Where the mote is on screen (bottom-left origin) while the arrival shows.
    std::optional<platform::Point> motePosition() const;

private:
    void present(LaunchArrivalScene scene, const platform::Rect& screenFrame);
    void tick(double now);
    void handOver();
    void teardown();

    bool started_ = false;
    bool handedOver_ = false;
    std::optional<LaunchArrivalScene> scene_;
    platform::Point screenOrigin_;
    std::optional<double> startedAt_;
    platform::ui::DisplayLink::Token frames_ = 0;
    std::weak_ptr<int> displayLinkAlive_;
    std::vector<platform::NotificationCenter::Token> observers_;
};

} // namespace marlet
