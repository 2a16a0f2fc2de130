/*
 * Runs one showing of the magic scene in a window the size of a screen. start builds the scene,
 * renderer, view, HUD and window, keeps the callbacks and hooks up frames and system
 * notifications. The view's frame callback then updates the HUD and reports arrival and handoff
 * once each. Completion, skipping, a failed render and interruptions all end in finish, which
 * takes everything down before it reports. In between, suspend hides the window and resume brings
 * it back. A set host_ means a showing is in progress.
 */
#include "onboarding/magic/MagicOnboarding.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "presence/SolarPresenceMotion.hpp"

namespace marlet {
namespace {

// The number a screen goes by; 0 is none.
std::optional<std::uint32_t> magicScreenNumber(const platform::Screen& screen) {
    return screen.displayID ? std::optional(screen.displayID) : std::nullopt;
}

std::shared_ptr<MagicScene> magicSceneFor(const platform::Screen& screen,
                                          std::optional<platform::Point> anchor, bool forceTop) {
    const auto& frame = screen.frame;
    auto scene = std::make_shared<MagicScene>(static_cast<float>(frame.size.width / frame.size.height));
    scene->setReducedMotion(
        platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion());
    // The scene is laid out 900 units high, so this turns points into scene units: 0.75 on a
    // screen 1200 points high.
    scene->setPresenceScale(static_cast<float>(900 / frame.size.height));
    // An anchor within 80 points of the screen's top edge counts as the top. On a screen that ends
    // at y 900, an anchor at 850 does and one at 800 does not.
    const bool top = forceTop || !anchor || frame.maxY() - 80 < anchor->y;
    scene->setPresenceIsTop(top);
    // Beside a camera housing the presence sits a little higher.
    const double depth = screen.auxiliaryTopLeftArea ? 21.25 : SolarPresenceMotion::sourceDepth;
    const float width = scene->size()[0];
    scene->setDestination({width / 2, static_cast<float>(900 - depth * scene->presenceScale())});
    // The anchor replaces the centred destination, even when it counts as the top. It is measured
    // from the screen's own corner, so a second display works too: on a frame of 1600 by 1200 at x
    // 1600, an anchor at (2400, 600) gives half the scene's width and y 450.
    if (!forceTop && anchor) {
        scene->setDestination({static_cast<float>(width * (anchor->x - frame.minX()) / frame.size.width),
                               static_cast<float>(900 * (anchor->y - frame.minY()) / frame.size.height)});
    }
    return scene;
}

} // namespace

// Returns the first match. Two empty optionals compare equal, so an empty number finds the first
// screen that has none.
std::optional<platform::Screen> MagicOnboarding::screen(std::optional<std::uint32_t> number,
                                                        const std::vector<platform::Screen>& screens) {
    for (const auto& candidate : screens) {
        if (magicScreenNumber(candidate) == number) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool MagicOnboarding::start(const platform::Screen& screen, std::optional<platform::Point> anchor,
                            bool forceTop, std::function<void()> arrival, bool activate,
                            MagicGuidance guidance, std::optional<platform::Rect> inlineSkipFrame,
                            std::function<void()> handoff, std::function<void(MagicCompletionReason)> result,
                            std::function<void()> completion) {
    // One showing at a time. A false return, here or below, leaves the object as it was and calls
    // none of the callbacks.
    if (host_) {
        return false;
    }
    auto scene = magicSceneFor(screen, anchor, forceTop);
    // Made before any member is set, so a failure has nothing to undo.
    auto renderer = MagicRenderer::make(scene);
    if (!renderer) {
        return false;
    }
    const auto& frame = screen.frame;
    view_ = MagicView::make(frame.size, screen.backingScaleFactor, std::move(*renderer));
    // Reduced motion is handed over as showsSkipWithHint.
    hud_ = std::make_shared<MagicHUD>(frame.size, scene->reducedMotion(), guidance, inlineSkipFrame);
    host_ = MagicWindow::make(frame, platform::ui::View());
    showHUD();
    view_->attach(host_);
    if (guidance == MagicGuidance::silent) {
        scene->armAutomatic();
    }
    // finish treats an empty completion_ as a showing already ended, so the caller has to pass a
    // callable one.
    completion_ = std::move(completion);
    arrival_ = std::move(arrival);
    handoff_ = std::move(handoff);
    result_ = std::move(result);
    didArrive_ = false;
    didHandoff_ = false;
    isSuspended_ = false;
    wire();
    observe(screen);
    // Nobody needs to act in this case: the scene casts by itself at once.
    if (inlineSkipFrame && scene->reducedMotion()) {
        scene->cast();
    }
    if (activate) {
        bringForward();
        // To the centre of the scene's display, so the wand starts where the eye is.
        if (magicScreenNumber(screen)) {
            // Screen frames count y upward, so the point is flipped before it goes to the cursor
            // call.
            const auto centre = platform::Desktop::current().screens().flipped(
                {frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2});
            platform::Desktop::current().inputEvents().warpMouseCursor(centre);
        }
    } else {
        view_->pause();
    }
    return true;
}

// The window shows the HUD over an accessibility element that names the scene.
void MagicOnboarding::showHUD() {
    namespace ui = platform::ui;
    // Replaces the whole root view, and needs host_, view_ and hud_ to be set. The scene's element
    // is clear and takes no hits; it is there for accessibility.
    host_->setRootView(
        ui::ZStack(ui::Alignment::topLeading(), {ui::Shape::rectangle()
                                                     .fill(ui::Color::clear())
                                                     .allowsHitTesting(false)
                                                     .accessibilityLabel(view_->accessibilityLabel())
                                                     .accessibilityHint(view_->accessibilityHelp())
                                                     .accessibilityIdentifier("magic.scene"),
                                                 hud_->view()}));
}

void MagicOnboarding::bringForward() {
    platform::Desktop::current().application().activate();
    host_->window().makeKeyAndOrderFront();
}

void MagicOnboarding::wire() {
    // This object owns the HUD, the view and the window, so a strong pointer in their callbacks
    // would form a cycle and keep them all alive. weak_from_this works only while a shared_ptr
    // owns the object.
    const std::weak_ptr<MagicOnboarding> weak = weak_from_this();
    auto skip = [weak] {
        if (auto self = weak.lock()) {
            self->finish(MagicCompletionReason::skipped);
        }
    };
    hud_->onSkip = skip;
    view_->onSkip = skip;
    // showHUD uses host_, which finish empties while frame may still hold the HUD.
    hud_->onChange = [weak] {
        if (auto self = weak.lock(); self && self->host_) {
            self->showHUD();
        }
    };
    // The HUD's words are made as it is shown: a change of language shows it again.
    host_->interfaceLanguageHandler = hud_->onChange;
    // The skip button copies onSkip when its view is built. The view that start showed earlier was
    // built before onSkip was set, so it has to be built again.
    showHUD();
    view_->onFailure = [weak] {
        if (auto self = weak.lock()) {
            self->finish(MagicCompletionReason::renderFailed);
        }
    };
    view_->onFrame = [weak] {
        if (auto self = weak.lock()) {
            self->frame();
        }
    };
}

void MagicOnboarding::frame() {
    // Held for the frame: the callbacks below may end the run.
    const auto hud = hud_;
    const auto view = view_;
    const MagicScene& scene = view->scene();
    hud->update(scene, platform::Clock::active().uptime());
    // The flag is set before the call, so arrival is reported once however long the value stays
    // above 0.8. The handoff below works the same way.
    if (scene.arrival() > 0.8f && !didArrive_) {
        didArrive_ = true;
        if (arrival_) {
            arrival_();
        }
    }
    if (scene.handoffDue() && !didHandoff_) {
        didHandoff_ = true;
        if (handoff_) {
            handoff_();
        }
    }
    // If a callback above has already ended the run, finish returns without doing anything.
    if (scene.isComplete()) {
        finish(MagicCompletionReason::completed);
    }
}

void MagicOnboarding::observe(const platform::Screen& screen) {
    auto& main = platform::DispatchQueue::main();
    auto& desktop = platform::Desktop::current();
    const std::weak_ptr<MagicOnboarding> weak = weak_from_this();
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Screens::didChangeScreenParameters),
        [weak, number = magicScreenNumber(screen), frame = screen.frame](const platform::Notification&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            const auto now =
                MagicOnboarding::screen(number, platform::Desktop::current().screens().screens());
            // Other displays may come and go. Only the loss of this screen, or a change in its
            // frame, ends the showing.
            if (!now || now->frame != frame) {
                self->finish(MagicCompletionReason::interrupted);
            }
        },
        nullptr, &main));
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Application::didBecomeActive),
        [weak](const platform::Notification&) {
            // Resuming waits for a later turn of the main queue, after this notification has been
            // delivered.
            platform::DispatchQueue::main().async([weak] {
                if (auto self = weak.lock()) {
                    self->resume(true);
                }
            });
        },
        nullptr, &main));
    // Another application taking over takes the key window with it.
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Application::didResignActive),
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->suspend();
            }
        },
        nullptr, &main));
    // Sleep is observed through the workspace's own notification center, not the default one used
    // for the rest.
    observers_.push_back(desktop.workspace().notificationCenter().observe(
        std::string(platform::Workspace::willSleep),
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->finish(MagicCompletionReason::interrupted);
            }
        },
        nullptr, &main));
    // The window's delegate: losing the key window hides the scene, closing it ends the showing.
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Windows::didResignKey),
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->suspend();
            }
        },
        &host_->window(), &main));
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Windows::willClose),
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->finish(MagicCompletionReason::interrupted);
            }
        },
        &host_->window(), &main));
}

void MagicOnboarding::finish(MagicCompletionReason reason) {
    // The first reason wins; later calls find completion_ empty and return.
    if (!completion_) {
        return;
    }
    auto result = std::move(result_);
    auto completion = std::move(completion_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
    // the check above to work.
    completion_ = nullptr;
    arrival_ = nullptr;
    handoff_ = nullptr;
    result_ = nullptr;
    isSuspended_ = false;
    // Dropped before the window goes: hiding and closing it can post the very notifications these
    // observers turn into suspend and finish.
    observers_.clear();
    view_->stop();
    host_->window().orderOut();
    host_->window().close();
    host_.reset();
    view_.reset();
    hud_.reset();
    // Called last, from local copies and with host_ already empty, so either callback may start a
    // new showing. The reason is reported before the completion.
    if (result) {
        result(reason);
    }
    if (completion) {
        completion();
    }
}

void MagicOnboarding::suspend() {
    // Losing the key window and losing the active application can both arrive for one switch; the
    // second finds the flag set. It is set before orderOut, since hiding the window can itself
    // cost it the key status.
    if (!host_ || isSuspended_) {
        return;
    }
    isSuspended_ = true;
    view_->pause();
    host_->window().orderOut();
    // The scene may have changed the cursor, so the arrow is put back for whatever comes next.
    platform::ui::Hosting::current().setCursor(platform::ui::Cursor::arrow);
}

void MagicOnboarding::resume(bool activate) {
    // Does nothing unless suspend came first, so an activation during a running scene changes
    // nothing.
    if (!isSuspended_ || !host_ || !view_) {
        return;
    }
    isSuspended_ = false;
    // Without activate only the flag is cleared; the window stays hidden and the view paused.
    if (activate) {
        host_->window().makeKeyAndOrderFront();
        view_->resume();
    }
}

} // namespace marlet
