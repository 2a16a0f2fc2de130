/*
 * Plays the tour's closing scene in one clear window laid over the union of the screens. start has
 * makeView gather the pieces without touching this object's state, then builds the overlay, arms
 * the endings and hides the tour window. The scene's end, a screen change and sleep all lead to
 * finish, which tears down through cancel and then runs the completion; cancel on its own, or the
 * destructor, drops the completion. window_ doubles as the running flag. The object must be owned
 * by a shared_ptr, since the endings reach it through weak_from_this.
 */
#include "onboarding/cinematic/OnboardingCinematicTransition.hpp"

#include "common/Log.hpp"
#include "onboarding/cinematic/OnboardingCinematicDestination.hpp"
#include "onboarding/cinematic/SolarMoteSprite.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The smallest rectangle around the frames, or none without screens: 1440×900 at (0, 0) beside
// 1920×1080 at (1440, 0) gives 3360×1080.
std::optional<platform::Rect> unionOf(const std::vector<platform::Screen>& screens) {
    if (screens.empty()) {
        return std::nullopt;
    }
    platform::Rect all = screens.front().frame;
    for (const platform::Screen& screen : screens) {
        all = ui::unite(all, screen.frame);
    }
    return all;
}

// The screen that holds most of the window.
std::optional<platform::Screen> screenOf(const platform::Rect& frame,
                                         const std::vector<platform::Screen>& screens) {
    std::optional<platform::Screen> best;
    double bestArea = 0;
    for (const platform::Screen& screen : screens) {
        // The overlap runs from the larger near edge to the smaller far edge, and is negative when
        // the two are apart.
        const double w =
            std::min(frame.maxX(), screen.frame.maxX()) - std::max(frame.minX(), screen.frame.minX());
        const double h =
            std::min(frame.maxY(), screen.frame.maxY()) - std::max(frame.minY(), screen.frame.minY());
        // Both lengths must be positive: a window beyond a screen's top right corner gives two
        // negative ones, whose product would pass as an area. The strict comparison keeps the
        // earlier screen on a tie.
        if (w > 0 && h > 0 && w * h > bestArea) {
            best = screen;
            bestArea = w * h;
        }
    }
    return best;
}

// Subtracts `by`, turning a screen coordinate into one measured from that origin.
platform::Point moved(platform::Point p, platform::Point by) {
    return {p.x - by.x, p.y - by.y};
}

} // namespace

OnboardingCinematicTransition::Effects OnboardingCinematicTransition::Effects::live() {
    return {
        .destination =
            [](const platform::Screen& screen) { return OnboardingCinematicDestination::point(screen); },
        .sprite = SolarMoteSprite::warm,
    };
}

OnboardingCinematicTransition::OnboardingCinematicTransition(Effects effects)
    : effects_(std::move(effects)) {}

OnboardingCinematicTransition::~OnboardingCinematicTransition() {
    cancel();
}

std::shared_ptr<OnboardingCinematicView>
OnboardingCinematicTransition::makeView(ui::HostingWindow& from) const {
    const std::vector<platform::Screen> screens = platform::Desktop::current().screens().screens();
    const platform::Rect frame = from.window().frame();
    const std::optional<platform::Screen> screen = screenOf(frame, screens);
    if (!screen) {
        return nullptr;
    }
    const std::optional<platform::Point> destination = effects_.destination(*screen);
    if (!destination || frame.isEmpty()) {
        return nullptr;
    }
    // Taken at the scale of the window's own screen, so a scale of 2 gives two pixels per point.
    auto snapshot = std::make_shared<const ui::Bitmap>(from.render(screen->backingScaleFactor));
    if (snapshot->width() <= 0 || snapshot->height() <= 0) {
        return nullptr;
    }
    const std::optional<platform::Rect> canvas = unionOf(screens);
    std::shared_ptr<const ui::Bitmap> sprite = effects_.sprite();
    // The canvas cannot be missing once a screen was found in the same list, so in effect this
    // checks the sprite.
    if (!canvas || !sprite) {
        if (!sprite) {
            Log::write("onboarding: the cinematic transition has no mote picture; the tour ends with its own "
                       "dissolve");
        }
        return nullptr;
    }
    const platform::Rect page{moved(frame.origin, canvas->origin), frame.size};
    return std::make_shared<OnboardingCinematicView>(std::make_shared<const OnboardingCinematicScene>(
        std::move(snapshot), false, canvas->size, page, moved(*destination, canvas->origin),
        std::move(sprite)));
}

bool OnboardingCinematicTransition::start(ui::HostingWindow& from, std::function<void()> completion) {
    if (window_) {
        return false;
    }
    std::shared_ptr<OnboardingCinematicView> view = makeView(from);
    if (!view) {
        return false;
    }
    const platform::Size canvas = view->scene().canvas();
    // The scene keeps only the canvas size, so the union is worked out again for its origin.
    const std::optional<platform::Rect> all = unionOf(platform::Desktop::current().screens().screens());
    platform::Window::Options options;
    options.title = "Onboarding transition";
    options.identifier = "onboarding-cinematic";
    options.frame = {all->origin, canvas};
    options.canBecomeKey = false;
    options.canBecomeMain = false;
    options.level = windowLevel;
    options.collectionBehavior = collectionBehavior;
    options.ignoresMouseEvents = true;
    options.releasedWhenClosed = false;
    ui::HostingWindow::Style style;
    style.opaque = false;
    style.backgroundColor = ui::Color::clear();
    style.hasShadow = false;
    window_ = ui::HostingWindow::make(std::move(options), view->root(), style);
    view_ = std::move(view);
    completion_ = std::move(completion);

    // Weak, because this object holds the view and the observers, and a strong pointer in them
    // would keep it alive in a cycle.
    const std::weak_ptr<OnboardingCinematicTransition> weak = weak_from_this();
    auto finishWeakly = [weak] {
        if (auto self = weak.lock()) {
            self->finish();
        }
    };
    view_->onComplete = finishWeakly;
    auto& main = platform::DispatchQueue::main();
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Screens::didChangeScreenParameters),
        [finishWeakly](const platform::Notification&) { finishWeakly(); }, nullptr, &main));
    observers_.push_back(platform::Desktop::current().workspace().notificationCenter().observe(
        std::string(platform::Workspace::willSleep),
        [finishWeakly](const platform::Notification&) { finishWeakly(); }, nullptr, &main));

    view_->start();
    window_->window().orderFrontRegardless();
    // Hidden last, once its picture is taken and the overlay is ordered in front.
    from.window().setAlphaValue(0);
    return true;
}

void OnboardingCinematicTransition::finish() {
    // Nothing is left to run after an earlier ending or a cancel, so a second signal does nothing.
    if (!completion_) {
        return;
    }
    // Taken out first because cancel clears it, and run last so that the callee finds the
    // transition idle and may start it again.
    std::function<void()> completion = std::move(completion_);
    cancel();
    completion();
}

void OnboardingCinematicTransition::cancel() {
    completion_ = nullptr;
    if (view_) {
        view_->stop();
        view_.reset();
    }
    observers_.clear();
    if (window_) {
        window_->window().orderOut();
        window_->window().close();
        window_.reset();
    }
}

} // namespace marlet
