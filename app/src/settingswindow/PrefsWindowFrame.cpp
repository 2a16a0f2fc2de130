// The settings window itself: made once, sized to its content, placed on a screen and its title strip
// lined up with the window's buttons.
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/kit/V4MicTest.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4DrawAhead.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "settingswindow/V4RootReactions.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The screen a shown window is on: the one holding most of its frame; none for a window off every
// screen or not on screen at all.
std::optional<platform::Screen> screenOf(const platform::Window& window) {
    // A window in the Dock is not visible but still has a screen, so only one that is neither
    // visible nor miniaturized is turned away.
    if (!window.isVisible() && !window.isMiniaturized()) {
        return std::nullopt;
    }
    const platform::Rect frame = window.frame();
    std::optional<platform::Screen> best;
    double bestArea = 0;
    for (const platform::Screen& screen : platform::Desktop::current().screens().screens()) {
        // The overlap on each axis is the smaller far edge minus the larger near edge. A window
        // from 800 to 1400 on a screen from 0 to 1000 overlaps it by 200; a negative result means
        // a gap.
        const double width =
            std::min(frame.maxX(), screen.frame.maxX()) - std::max(frame.minX(), screen.frame.minX());
        const double height =
            std::min(frame.maxY(), screen.frame.maxY()) - std::max(frame.minY(), screen.frame.minY());
        // Both sides are tested because two negative ones would multiply to a positive area. The
        // strict comparison keeps the earlier screen on a tie.
        if (width > 0 && height > 0 && width * height > bestArea) {
            bestArea = width * height;
            best = screen;
        }
    }
    return best;
}

// Edges that only touch do not count: spans 0 to 100 and 100 to 200 do not intersect.
bool intersects(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

} // namespace

platform::WindowChrome PrefsWindow::chrome() {
    platform::WindowChrome chrome(platform::WindowStyle::titled | platform::WindowStyle::closable |
                                  platform::WindowStyle::miniaturizable |
                                  platform::WindowStyle::fullSizeContentView);
    // The style leaves out resizing, as the window takes its size from its content, and the zoom
    // button is hidden to match.
    chrome.setButtonHidden(platform::WindowButton::zoom, true);
    chrome.setTitleBar({.toolbarIdentifier = std::string(toolbarIdentifier),
                        .toolbarStyle = platform::ToolbarStyle::unifiedCompact,
                        .separator = platform::TitlebarSeparatorStyle::none,
                        .transparent = true,
                        .titleHidden = true});
    return chrome;
}

void PrefsWindow::makeWindow() {
    // Both objects must exist before the root is built, because the root takes raw pointers to
    // them.
    local_ = std::make_unique<V4Local>();
    reactions_ = std::make_unique<V4RootReactions>(state_, v4State_, this);
    // The window's root, and that of what it may show next, drawn ahead with no controller: nothing
    // drawn ahead acts.
    auto rootFor = [this](V4State& v4, PrefsWindow* ctl, V4RootReactions* reactions) {
        // The layout direction is read each time a root is built, so a root drawn ahead reads it
        // anew.
        return ui::View(V4Root{&state_, &v4, ctl, local_.get(), reactions})
            .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                             : ui::LayoutDirection::leftToRight);
    };
    ui::View root = rootFor(v4State_, this, reactions_.get());
    // The window is kept when it closes, so host_ can go on using the same one. Its views are not
    // kept, as the hosting options below say.
    platform::Window::Options options{
        .frame = {{0, 0}, windowSize},
        .releasedWhenClosed = false,
    };
    host_ = ui::HostingWindow::make(
        options, std::move(root),
        {.movableByWindowBackground = true, .keepsViewsWhenClosed = false, .title = [] {
             return Localization::string("prefs.window.title", "Настройки");
         }});
    // Each drawn-ahead root gets the V4State it is handed, with null for the controller and the
    // reactions, but shares state_ and local_ with the live root.
    host_->setDrawAhead([this, rootFor] {
        return V4DrawAhead::views(v4State_, state_,
                                  [rootFor](V4State& v4) { return rootFor(v4, nullptr, nullptr); });
    });
    platform::Window& window = host_->window();
    window.setChrome(chrome());
    window.setCollectionBehavior(window.collectionBehavior() | platform::CollectionBehavior::fullScreenNone);
    window.center();

    auto& center = platform::NotificationCenter::defaultCenter();
    // Passing the window as the sender limits this and the next observer to notifications from
    // this window.
    willCloseObserver_ = center.observe(
        std::string(platform::Windows::willClose),
        [this](const platform::Notification&) { windowWillClose(); }, &window);
    deminiaturizeObserver_ = center.observe(
        std::string(platform::Windows::didDeminiaturize),
        [this](const platform::Notification&) { windowDidDeminiaturize(); }, &window);
    // The guards here and at the screen observer keep a further call from registering the same
    // observers twice.
    if (meterVisibilityObservers_.empty()) {
        installMeterObservers(window);
    }
    if (!screenObserver_) {
        screenObserver_ = center.observe(
            std::string(platform::Screens::didChangeScreenParameters),
            [this, alive = lifetime()](const platform::Notification&) {
                // Once more on the main queue: the screens settle after their notification.
                platform::DispatchQueue::main().async([this, alive] {
                    // The lifetime is checked inside the queued block, since the controller may go
                    // between the notification and this second turn of the main queue.
                    if (!alive.lock()) {
                        return;
                    }
                    // Sizing comes before placing, because placeWindow centres and clamps with the
                    // current frame size. A hidden window is sized but not moved.
                    fitToContent();
                    if (isVisible()) {
                        placeWindow();
                    }
                });
            },
            nullptr, &platform::DispatchQueue::main());
    }
}

void PrefsWindow::drawAheadAfterLaunch() {
    platform::DispatchQueue::main().asyncAfter(aheadAfterLaunch, [this, alive = lifetime()] {
        // The window may have been opened during the delay; drawAheadHidden then returns without
        // touching it.
        if (alive.lock()) {
            drawAheadHidden();
        }
    });
}

void PrefsWindow::drawAheadHidden() {
    // Going on with a window in use would throw the person back to the home page.
    if (host_ && (host_->window().isVisible() || host_->window().isMiniaturized())) {
        return;
    }
    // The page is chosen before the window is made, so the first root is already built for home.
    // State is then read and the size fitted before anything is drawn.
    v4State_.open(V4Page::home);
    if (!host_) {
        makeWindow();
    }
    readState();
    fitToContent();
    const std::optional<platform::Screen> screen = platform::Desktop::current().screens().mainScreen();
    // With no main screen the drawing assumes a scale of 2.
    host_->drawAheadHidden(screen ? screen->backingScaleFactor : 2);
    // What was drawn ahead is held only for aheadHeld, then released whether or not the window was
    // opened.
    platform::DispatchQueue::main().asyncAfter(aheadHeld, [this, alive = lifetime()] {
        if (alive.lock() && host_) {
            host_->letGoOfDrawnAhead();
        }
    });
}

// The meter asks again whether it can be seen whenever the window is covered or uncovered, the app
// hides or comes back, or the Space changes.
void PrefsWindow::installMeterObservers(platform::Window& window) {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto* main = &platform::DispatchQueue::main();
    auto refresh = [](const platform::Notification&) { V4MicTest::refreshCurrent(); };
    // Occlusion is watched for this window alone, while hiding and unhiding concern the whole app
    // and take no sender.
    meterVisibilityObservers_.push_back(
        center.observe(std::string(platform::Windows::didChangeOcclusionState), refresh, &window, main));
    meterVisibilityObservers_.push_back(
        center.observe(std::string(platform::Application::didHide), refresh, nullptr, main));
    meterVisibilityObservers_.push_back(
        center.observe(std::string(platform::Application::didUnhide), refresh, nullptr, main));
    // Space changes are posted to the workspace's own notification center, so an observer on the
    // default one would not hear them.
    meterVisibilityObservers_.push_back(platform::Desktop::current().workspace().notificationCenter().observe(
        std::string(platform::Workspace::activeSpaceDidChange), refresh, nullptr, main));
}

void PrefsWindow::fitToContent() {
    if (!host_) {
        return;
    }
    // Layout has to run first, or the fitting size could describe the content as it was before the
    // latest change.
    host_->layoutIfNeeded();
    const platform::Size fitting = host_->fittingSize();
    // Content with no height has not been laid out usefully; the present frame is kept rather than
    // collapsed.
    if (fitting.height <= 0) {
        return;
    }
    platform::Window& window = host_->window();
    const platform::Rect old = window.frame();
    // The fitting size covers the content alone, so it is turned into a frame size before it is
    // compared with the old frame.
    const platform::Rect sized = window.frameRectForContentRect({old.origin, fitting});
    // Differences up to half a point are ignored on both axes, so rounding does not start a
    // resize.
    if (std::abs(sized.size.height - old.size.height) <= 0.5 &&
        std::abs(sized.size.width - old.size.width) <= 0.5) {
        return;
    }
    // The top edge stays where it is.
    const platform::Rect next{{old.minX(), old.minY() + (old.size.height - sized.size.height)}, sized.size};
    // The origin is at the bottom left, so a new height moves it. With y 100 and height 500 the
    // top is at 600; a height of 440 gives y 160 and the same top. Only a visible window animates
    // the change.
    if (window.isVisible()) {
        host_->animateFrame(next, ui::Animation::easeInOut(0.2));
    } else {
        window.setFrame(next);
    }
}

void PrefsWindow::placeWindow() {
    if (!host_) {
        return;
    }
    platform::Window& window = host_->window();
    auto& screens = platform::Desktop::current().screens();
    // A shown window stays on the screen that holds most of it. A hidden one, or one off every
    // screen, goes to the screen under the mouse pointer.
    std::optional<platform::Screen> screen = screenOf(window);
    if (!screen) {
        screen = screens.screenContaining(
            screens.flipped(platform::Desktop::current().inputEvents().mouseLocation()));
    }
    if (!screen) {
        return;
    }
    const platform::Rect visible = screen->visibleFrame;
    const platform::Rect frame = window.frame();
    double x = frame.minX();
    double y = frame.minY();
    // The window is centred the first time and again whenever it no longer meets the chosen
    // screen. Otherwise the position the person gave it is kept and only clamped below.
    if (!(v4Placed_ && intersects(visible, frame))) {
        // Two thirds of the free height below the window, one third above it.
        x = visible.minX() + visible.size.width / 2 - frame.size.width / 2;
        // With 900 points visible and a window 600 high, 300 are free: 200 go below and 100 above.
        // A window taller than the screen counts as having no free height.
        y = visible.minY() + std::max(visible.size.height - frame.size.height, 0.0) * 2 / 3;
        v4Placed_ = true;
    }
    // The far edge is applied last and wins when the window is larger than the visible area. In
    // height this keeps the title strip on the screen and lets the bottom run off it.
    x = std::min(std::max(x, visible.minX()), visible.maxX() - frame.size.width);
    y = std::min(std::max(y, visible.minY()), visible.maxY() - frame.size.height);
    window.setFrame({{x, y}, frame.size});
}

void PrefsWindow::syncTitleChrome() {
    if (!host_) {
        return;
    }
    const platform::Window& window = host_->window();
    const std::optional<platform::Rect> button =
        window.standardButtonFrame(platform::WindowButton::miniaturize);
    // Without a usable miniaturize button there is nothing to line up with, and the last known
    // values stay.
    if (!button || window.isStandardButtonHidden(platform::WindowButton::miniaturize) ||
        button->size.width <= 0) {
        return;
    }
    // The title strip starts 15 points after the button's right edge: an edge at 61 gives 76.
    const double leading = std::round(button->maxX() + 15);
    // The button's frame is measured from the bottom and the strip from the top. In a window 600
    // high, a button at 570 with height 14 has its middle at 577, which gives 23.
    const double centerY =
        std::round(window.frame().size.height - (button->minY() + button->size.height / 2));
    // An unchanged value is not set again, which spares the views that read it a needless update.
    if (v4State_.chromeLeading.get() != leading) {
        v4State_.chromeLeading.set(leading);
    }
    if (v4State_.chromeCenterY.get() != centerY) {
        v4State_.chromeCenterY.set(centerY);
    }
}

void PrefsWindow::windowDidDeminiaturize() {
    // The screen may have changed while the window was in the Dock, so it is placed again before
    // the strip is lined up.
    placeWindow();
    syncTitleChrome();
}

} // namespace marlet
