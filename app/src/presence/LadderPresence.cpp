/*
 * Tells whether the menu bar shows or a full-screen window covers a screen, from screen frames and
 * a process-wide cache of window rectangles. The main thread waits for the window list only on its
 * first ask; later it gets the cached list while a background queue fetches a new one. The
 * instance adds a timer that logs changes of the bar, and observers that age the cache after a
 * screen change or a wake.
 */
#include "presence/LadderPresence.hpp"

#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <limits>
#include <mutex>

namespace marlet {
namespace {

// As a fetch time this is never fresh, and as a refresh time it is always due.
constexpr double ladderLongAgo = std::numeric_limits<double>::lowest();

// The mutex guards every field. hasValue tells a fetched but empty list from none at all and never
// goes back to false; refreshing keeps it to one background query at a time.
struct WindowRectCacheState {
    std::mutex mutex;
    std::vector<platform::Rect> rects;
    double fetchedAt = ladderLongAgo;
    bool hasValue = false;
    bool refreshing = false;
    double nextRefreshAt = ladderLongAgo;
};

// One per process; held by pointer so that a refresh still running keeps it.
struct WindowRectCache {
    std::shared_ptr<WindowRectCacheState> state = std::make_shared<WindowRectCacheState>();
};

std::shared_ptr<WindowRectCacheState> windowRectCache() {
    return platform::Platform::current().shared<WindowRectCache>().state;
}

double mediaTime() {
    return platform::Clock::active().uptime();
}

// Screen frames grow upwards, so this is the strip between the two top edges: a frame ending at
// 982 with a visible frame ending at 944 leaves 38 points.
double menuBarRoom(const platform::Screen& screen) {
    return screen.frame.maxY() - screen.visibleFrame.maxY();
}

void refreshWindowRects(const std::shared_ptr<WindowRectCacheState>& cache, double now) {
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async([cache, now] {
        const double t0 = mediaTime();
        auto rects = LadderPresence::queryWindowRects();
        const double took = mediaTime() - t0;
        // Taken only after the query, so the main thread never waits on this lock for as long as a
        // query lasts.
        std::lock_guard lock(cache->mutex);
        cache->rects = std::move(rects);
        cache->fetchedAt = now + took;
        // The pause matches the query's own length, up to 2 s, so slow queries do not run back to
        // back. Asked at 100.0 and taking 0.5 s, the list is dated 100.5 and the next refresh may
        // start at 101.0.
        cache->nextRefreshAt = now + took + std::clamp(took, 0.0, 2.0);
        cache->refreshing = false;
    });
}

} // namespace

LadderPresence::LadderPresence() {
    // The callbacks capture this, so each first checks that alive_, which dies with the instance,
    // still exists.
    std::weak_ptr<bool> alive = alive_;
    screenResponder_ = ScreenParametersResponder::live(
        [this, alive] {
            if (!alive.expired()) {
                reset();
            }
        },
        nullptr, 1, 10);
    obsScreens_ = ScreenParametersResponder::observeScreens(screenResponder_);
    auto& main = platform::DispatchQueue::main();
    obsWake_ = platform::Desktop::current().workspace().notificationCenter().observe(
        std::string(platform::Workspace::didWake),
        [this, alive](const platform::Notification&) {
            if (!alive.expired()) {
                reset();
            }
        },
        nullptr, &main);
    barWatch_ =
        platform::RunLoop::current().scheduleTimer(barWatchInterval, true, [this, alive](platform::Timer&) {
            if (!alive.expired()) {
                watchMenuBar();
            }
        });
    barWatch_->setTolerance(0.15);
}

LadderPresence::~LadderPresence() {
    barWatch_->invalidate();
}

void LadderPresence::hide() {
    Log::write(offLine);
}

void LadderPresence::reset() {
    invalidateWindowRects();
    Log::write(offLine);
}

void LadderPresence::watchMenuBar() {
    const auto screen = notchScreen();
    // barVisible_ keeps its last value in these cases.
    if (!screen || isMenuBarAutoHidden()) {
        return;
    }
    // The room is checked first, so the window list is asked for only when the bar takes up space.
    const bool visible = menuBarRoom(*screen) > 1 && !hasFullScreenWindow(*screen);
    if (visible == barVisible_) {
        return;
    }
    barVisible_ = visible;
    Log::write(std::string("ladder: menu bar ") + (visible ? "visible" : "hidden (fullscreen)"));
}

std::optional<platform::Screen> LadderPresence::notchScreen() {
    for (auto& screen : platform::Desktop::current().screens().screens()) {
        if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
            return screen;
        }
    }
    return std::nullopt;
}

bool LadderPresence::isMenuBarAutoHidden() {
    return platform::Defaults::standard().boolValue("_HIHideMenuBar").value_or(false);
}

bool LadderPresence::isMenuBarVisible(const platform::Screen& screen) {
    return menuBarRoom(screen) > 1 && !hasFullScreenWindow(screen);
}

bool LadderPresence::hasFullScreenWindow(const platform::Screen& screen) {
    const auto screens = platform::Desktop::current().screens().screens();
    if (screens.empty()) {
        return false;
    }
    // Window rectangles count down from the first screen's top edge, screen frames count up. With
    // a first screen ending at 982 and another above it ending at 2062, that other screen's top is
    // 982 - 2062 = -1080. The x axis is the same in both.
    const double top = screens.front().frame.maxY() - screen.frame.maxY();
    const double height = screen.frame.size.height;
    const auto rects = windowRects(mediaTime());
    return std::ranges::any_of(rects, [&](const platform::Rect& r) {
        // One point of slack on each side absorbs fractional frames.
        return r.minY() <= top + 1 && r.minY() + r.size.height >= top + height - 1 &&
               r.minX() <= screen.frame.minX() + 1 && r.minX() + r.size.width >= screen.frame.maxX() - 1;
    });
}

std::vector<platform::Rect> LadderPresence::windowRects(double now) {
    if (!platform::Thread::isMainThread()) {
        return queryWindowRects();
    }
    const auto cache = windowRectCache();
    {
        std::lock_guard lock(cache->mutex);
        if (now - cache->fetchedAt < windowRectsFreshFor) {
            return cache->rects;
        }
        if (cache->hasValue) {
            if (!cache->refreshing && now >= cache->nextRefreshAt) {
                // Set under the lock before the work is queued, so a second ask cannot start
                // another refresh.
                cache->refreshing = true;
                refreshWindowRects(cache, now);
            }
            return cache->rects;
        }
    }
    // Reached on the first main-thread ask only. The query runs outside the lock, and no refresh
    // can overlap it, since refreshes need hasValue.
    auto rects = queryWindowRects();
    std::lock_guard lock(cache->mutex);
    cache->rects = rects;
    cache->fetchedAt = now;
    cache->hasValue = true;
    return rects;
}

std::vector<platform::Rect> LadderPresence::queryWindowRects() {
    MainStallWatch::noteMainThreadActivity("windows: asking WindowServer for the list");
    std::vector<platform::Rect> rects;
    for (const auto& window : platform::Desktop::current().windows().onScreenWindowList()) {
        // Layer 0 holds ordinary windows; the menu bar and other system overlays sit on other
        // layers.
        if (window.layer == 0) {
            rects.push_back(window.bounds);
        }
    }
    MainStallWatch::clearMainThreadActivity();
    return rects;
}

void LadderPresence::invalidateWindowRects() {
    const auto cache = windowRectCache();
    std::lock_guard lock(cache->mutex);
    // The list and hasValue stay, so the next ask does not block; clearing nextRefreshAt also
    // lifts the pause left by a slow query.
    cache->fetchedAt = ladderLongAgo;
    cache->nextRefreshAt = ladderLongAgo;
}

} // namespace marlet
