#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "presence/LaunchArrivalLifetime.hpp"
#include "presence/LaunchArrivalView.hpp"
#include "presence/PresenceStyle.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marlet {

class DropPresence;

// Once per process, right after launch: a mote opens at the middle of the screen under the pointer
// and flies to the presence the person chose, in a transparent click-through window over the
// screen; at its arrival the drop plays its welcome. A change of the screens, the system going to
// sleep or the ceiling ends it early. Main thread, but for the renderer, built in the background.
class LaunchArrival {
public:
    // What the arrival asks of its neighbours; the shared ones unless a test passes its own.
    struct Effects {
        std::function<bool()> onboardingPresenting;
        std::function<DropPresence&()> dropPresence;

        // The live ones: the tour above the presence answers through the shell
        // (shell/OnboardingHooks.cpp).
        static Effects live();
    };

    static constexpr double welcomeDuration = 1.05;

    static LaunchArrival& shared();
    LaunchArrival();
    explicit LaunchArrival(Effects effects);
    ~LaunchArrival();
    LaunchArrival(const LaunchArrival&) = delete;
    LaunchArrival& operator=(const LaunchArrival&) = delete;

    // Refuses, with a log line, when there is no screen, a full-screen window covers it or the style
    // has no anchor on it; with reduced motion it hands over at once. A second start does nothing.
    void start();

    bool isShowing() const { return window_ != nullptr; }
    bool hasHandedOver() const { return handedOver_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<LaunchArrivalView>& view() const { return view_; }
    // Where the mote is on screen (bottom-left origin) while the arrival shows.
    std::optional<platform::Point> motePosition() const;

private:
    struct Showing {
        PresenceStyle style;
        platform::Screen screen;
        platform::Point anchor;
        const char* orbStyle;
        double shaderMilliseconds;
    };
    void present(LaunchArrivalScene scene, std::shared_ptr<LaunchArrivalRenderer> renderer,
                 const Showing& showing);
    void observe();
    void handOver(PresenceStyle style);
    void teardown();

    Effects effects_;
    bool started_ = false;
    bool handedOver_ = false;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<LaunchArrivalView> view_;
    std::vector<platform::NotificationCenter::Token> observers_;
    std::shared_ptr<LaunchArrivalLifetime> lifetime_ = std::make_shared<LaunchArrivalLifetime>();
    platform::Point screenOrigin_;
    // Expires with the controller: the closures that may outlive it check it first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
