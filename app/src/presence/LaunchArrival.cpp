/*
 * Plays a one-time launch animation in a click-through window over one screen, ending at the place
 * where the chosen presence stands. start checks that there is a screen and an anchor to fly to,
 * builds the renderer off the main thread and returns to it for present. The scene's arrival calls
 * handOver, which begins the drop's welcome; the end of the frames, a screen change or sleep
 * closes lifetime_, through which teardown removes the window.
 */
#include "presence/LaunchArrival.hpp"

#include "common/Log.hpp"
#include "design/ClickThroughPanel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/LaunchArrivalAnchor.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "settings/OrbStyle.hpp"

#include <cstdio>

namespace marlet {
namespace {

// The screen under the pointer, else the main screen, else the first one.
std::optional<platform::Screen> arrivalScreen() {
    auto& desktop = platform::Desktop::current();
    // The pointer is flipped into the coordinates of the screen frames before it is compared with
    // them.
    const auto pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    const auto screens = desktop.screens().screens();
    for (const auto& screen : screens) {
        if (screen.frame.contains(pointer)) {
            return screen;
        }
    }
    if (auto main = desktop.screens().mainScreen()) {
        return main;
    }
    return screens.empty() ? std::nullopt : std::optional(screens.front());
}

// Midway between the camera housing's two side areas.
std::optional<double> notchCentreX(const platform::Screen& screen) {
    // With a left area ending at 663 and a right one starting at 849 the centre is 756. Without
    // both areas there is no housing to centre on.
    if (!screen.auxiliaryTopLeftArea || !screen.auxiliaryTopRightArea) {
        return std::nullopt;
    }
    return (screen.auxiliaryTopLeftArea->maxX() + screen.auxiliaryTopRightArea->minX()) / 2;
}

std::optional<platform::Rect> statusItemWindowFrame() {
    const auto items = platform::Desktop::current().statusBar().items();
    return items.empty() ? std::nullopt : std::optional(items.front()->buttonFrame());
}

// A line over 319 characters is cut, not overrun. The values go to a C variadic call, so strings
// must be passed as c_str() and each type must match its format mark.
template <class... Values> std::string arrivalLine(const char* format, Values... values) {
    char line[320];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

double mediaSeconds() {
    return platform::Clock::active().uptime();
}

} // namespace

LaunchArrival& LaunchArrival::shared() {
    return platform::Platform::current().shared<LaunchArrival>();
}

LaunchArrival::LaunchArrival() : LaunchArrival(Effects::live()) {}

LaunchArrival::LaunchArrival(Effects effects) : effects_(std::move(effects)) {}

LaunchArrival::~LaunchArrival() {
    teardown();
}

// Runs once per instance. started_ is set before the checks, so a skipped launch is not tried
// again. The skips also leave out handOver, while reduced motion and a missing renderer go
// straight to it, so the presence still gets its welcome.
void LaunchArrival::start() {
    if (started_) {
        return;
    }
    started_ = true;
    const PresenceStyle style = PresenceStyles::effective();
    const std::string styleName(PresenceStyles::rawValue(style));
    const auto screen = arrivalScreen();
    if (!screen) {
        Log::write("launch arrival: no screen to arrive on");
        return;
    }
    // An overlay here would cover whatever the user has in full screen.
    if (LadderPresence::hasFullScreenWindow(*screen)) {
        Log::write("launch arrival: a fullscreen window covers " + screen->localizedName + " - skipped");
        return;
    }
    const auto anchor = LaunchArrivalAnchor::point(style, notchCentreX(*screen), statusItemWindowFrame(),
                                                   screen->frame, screen->backingScaleFactor);
    if (!anchor) {
        Log::write("launch arrival: " + styleName + " has no anchor on screen yet - skipped");
        return;
    }
    // The anchor is in global coordinates and the scene in those of its screen; an anchor that
    // lies off this screen gives no point.
    const auto relative = LaunchArrivalAnchor::relativePoint(*anchor, screen->frame);
    if (!relative) {
        Log::write(arrivalLine("launch arrival: %s stands at (%.0f, %.0f), which is not on %s - skipped",
                               styleName.c_str(), anchor->x, anchor->y, screen->localizedName.c_str()));
        return;
    }
    if (platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion()) {
        Log::write("launch arrival: reduce motion - presence unfolds in place");
        handOver(style);
        return;
    }
    const AppOrbStyle orb = OrbStyle::current();
    // Only the drop changes size with the screen's height.
    const double scale =
        style == PresenceStyle::drop ? TopPresenceScreenLayout::visualScale(screen->frame.size.height) : 1;
    LaunchArrivalScene scene(
        false, LaunchArrivalPalette::forOrbStyle(orb), LaunchArrivalScene::openingFromEnvironment(),
        LaunchArrivalFlight::Tuning::fromEnvironment(), static_cast<float>(screen->frame.size.width),
        static_cast<float>(screen->frame.size.height),
        {static_cast<float>(relative->x), static_cast<float>(relative->y)}, static_cast<float>(scale));
    // The last field is the shader time, filled in once the renderer is made. The style name is a
    // string literal, so copies of this struct may cross threads freely.
    Showing showing{style, *screen, *anchor, orb == AppOrbStyle::water ? "water" : "light", 0};
    // The renderer is built here because that can take long enough to hold up the main thread, and
    // its time is logged. This block only carries the this pointer along; it is first used back on
    // the main queue, after the alive check.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([this, alive = std::weak_ptr(alive_), scene = std::move(scene), showing]() mutable {
            const double began = mediaSeconds();
            auto made = LaunchArrivalRenderer::make();
            showing.shaderMilliseconds = (mediaSeconds() - began) * 1000;
            std::shared_ptr<LaunchArrivalRenderer> renderer = made ? std::move(*made) : nullptr;
            platform::DispatchQueue::main().async([this, alive, scene = std::move(scene), renderer, showing] {
                if (!renderer) {
                    Log::write("launch arrival: no Metal renderer - presence unfolds in place");
                }
                if (alive.expired()) {
                    return;
                }
                renderer ? present(scene, renderer, showing) : handOver(showing.style);
            });
        });
}

// The window covers the screen from its origin, so adding that origin turns the scene's point into
// a global one. Empty before the window is up and after teardown.
std::optional<platform::Point> LaunchArrival::motePosition() const {
    if (!view_) {
        return std::nullopt;
    }
    const auto mote = view_->loop().scene.motePoint();
    return platform::Point{screenOrigin_.x + mote.x, screenOrigin_.y + mote.y};
}

void LaunchArrival::present(LaunchArrivalScene scene, std::shared_ptr<LaunchArrivalRenderer> renderer,
                            const Showing& showing) {
    // A window already showing is kept, and the new scene is dropped.
    if (window_) {
        return;
    }
    const auto& frame = showing.screen.frame;
    // Read now, because the scene is moved into the view below.
    const float ceiling = scene.ceiling();
    // A borderless window of its own rather than a panel, with the overlays' click-through manner.
    auto options = clickThroughPanelOptions();
    options.panel = false;
    options.nonactivating = false;
    options.frame = frame;
    window_ = platform::Desktop::current().windows().create(options);
    view_ = LaunchArrivalView::make(std::move(scene), std::move(renderer), {{0, 0}, frame.size},
                                    showing.screen.backingScaleFactor);
    const std::weak_ptr<int> alive = alive_;
    // Arrival is not the end: the presence starts its welcome while the remaining frames still
    // play, and onFinish closes the window later.
    view_->loop().onArrival = [this, alive, style = showing.style] {
        if (!alive.expired()) {
            handOver(style);
        }
    };
    view_->onFinish = [lifetime = std::weak_ptr(lifetime_)] {
        // The locked pointer keeps the lifetime object alive until close returns, even if closing
        // destroys the view that owns this callback.
        if (auto held = lifetime.lock()) {
            held->close();
        }
    };
    screenOrigin_ = frame.origin;
    window_->setFrame(frame);
    // Shows the window even when the application is not the active one.
    window_->orderFrontRegardless();
    // The ceiling bounds how long the overlay can stay if its frames stop coming. The first
    // callback only logs that case; the second does the teardown.
    lifetime_->arm(
        ceiling,
        [ceiling] {
            Log::write(
                arrivalLine("launch arrival: closed by its %.1f s ceiling - its frames did not finish it",
                            static_cast<double>(ceiling)));
        },
        [this, alive] {
            if (!alive.expired()) {
                teardown();
            }
        });
    // Must follow the creation of window_ and view_, as the occlusion observer takes weak pointers
    // to both and listens for this window alone.
    observe();
    Log::write(arrivalLine("launch arrival: %s/%s -> (%.0f, %.0f) on %s %.0fx%.0f@%.0fx, shader %.0f ms",
                           std::string(PresenceStyles::rawValue(showing.style)).c_str(), showing.orbStyle,
                           showing.anchor.x, showing.anchor.y, showing.screen.localizedName.c_str(),
                           frame.size.width, frame.size.height, showing.screen.backingScaleFactor,
                           showing.shaderMilliseconds));
}

void LaunchArrival::observe() {
    auto& main = platform::DispatchQueue::main();
    // The flight was laid out for one screen's size and origin, so it ends when the screens change
    // or the machine sleeps, rather than being refitted.
    auto closeLifetime = [lifetime = std::weak_ptr(lifetime_)](const platform::Notification&) {
        if (auto held = lifetime.lock()) {
            held->close();
        }
    };
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Screens::didChangeScreenParameters), closeLifetime, nullptr, &main));
    observers_.push_back(platform::Desktop::current().workspace().notificationCenter().observe(
        std::string(platform::Workspace::willSleep), closeLifetime, nullptr, &main));
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Windows::didChangeOcclusionState),
        [window = std::weak_ptr(window_), view = std::weak_ptr(view_)](const platform::Notification&) {
            auto heldWindow = window.lock();
            auto heldView = view.lock();
            if (!heldWindow || !heldView) {
                return;
            }
            // A covered window draws nothing anyone can see, so its frames pause until it shows
            // again.
            heldWindow->isOcclusionVisible() ? heldView->resume() : heldView->pause();
        },
        window_.get(), &main));
}

void LaunchArrival::handOver(PresenceStyle style) {
    if (handedOver_) {
        return;
    }
    // Set before the checks below, so a later call does nothing even when this one leaves the
    // presence alone.
    handedOver_ = true;
    // The bar icon has no welcome to play.
    if (style == PresenceStyle::barIcon) {
        return;
    }
    if (effects_.onboardingPresenting()) {
        Log::write("launch arrival: onboarding opened meanwhile - the presence is left to it");
        return;
    }
    // The welcome is switched on here and off again after welcomeDuration. The delayed block
    // captures the drop getter and not this, so the welcome still ends if this object has gone by
    // then.
    effects_.dropPresence().setOnboardingWelcomeActive(true);
    // The drop presence held when the welcome ends, not the one that began it.
    platform::DispatchQueue::main().asyncAfter(
        welcomeDuration, [drop = effects_.dropPresence] { drop().setOnboardingWelcomeActive(false); });
}

// Observers go first, so closing the window cannot call back into a half-removed view, and the
// view stops before its window closes. Each member is emptied, so a second call, such as the
// destructor's after a normal finish, does nothing.
void LaunchArrival::teardown() {
    observers_.clear();
    if (view_) {
        view_->stop();
        view_.reset();
    }
    if (window_) {
        window_->orderOut();
        window_->close();
        window_.reset();
    }
}

} // namespace marlet
