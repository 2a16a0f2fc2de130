/*
 * Shows a small panel near the pointer in which a web page draws the dictation orb. show makes the
 * panel on first use, has the view load the page and starts a repeating timer. At each tick track
 * checks that the orb should still be up, moves the panel and sends the mode and level to the
 * page. The page stays transparent until it has loaded and one update has succeeded. hideNow stops
 * the timer and, after the fade time, unloads the page unless a newer show has come.
 */
#include "presence/CursorDictationOrb.hpp"

#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "design/ClickThroughPanel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace marlet {

namespace {

constexpr std::string_view orbFileScheme = "file://";

// A URL standardised as a file URL; none for anything else.
std::optional<std::string> standardisedFileURL(const std::string& url) {
    if (!url.starts_with(orbFileScheme)) {
        return std::nullopt;
    }
    const std::filesystem::path path(url.substr(orbFileScheme.size()));
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return std::string(orbFileScheme) + path.lexically_normal().string();
}

std::optional<std::filesystem::path> orbPageFolder() {
    if (platform::Bundle::mainError()) {
        return std::nullopt;
    }
    return platform::Bundle::main().resourcesPath() / "cursor-orb";
}

// to_chars ignores the locale, so the script gets a dot as its decimal point. 1 becomes 1.0, while
// 0.5 and exponent forms such as 1e-05 stay as they are.
std::string orbLevelText(float level) {
    char text[32];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), level);
    std::string out(text, error == std::errc() ? end : text);
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

bool orbReduceMotion() {
    return platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
}

} // namespace

std::string_view pageName(CursorOrbMode mode) {
    switch (mode) {
    case CursorOrbMode::dictation:
        return "listening";
    case CursorOrbMode::command:
        return "ask";
    case CursorOrbMode::recognizing:
        break;
    }
    return "thinking";
}

platform::Rect CursorDictationOrbPlacement::frame(platform::Point pointer, const platform::Rect& screen) {
    const double w = panelSize.width;
    const double h = panelSize.height;
    // On a screen smaller than the panel, high falls below low and the low edge wins: with low 0
    // and high -20 the result is 0.
    auto fit = [](double value, double low, double high) {
        value = std::max(value, low);
        return std::min(value, std::max(low, high));
    };
    return {{fit(pointer.x + pointerOffset.x - w / 2, screen.minX(), screen.maxX() - w),
             fit(pointer.y + pointerOffset.y - h / 2, screen.minY(), screen.maxY() - h)},
            panelSize};
}

// The view.

CursorDictationOrbView::CursorDictationOrbView(platform::Rect frame) : frame_(frame) {}

CursorDictationOrbView::~CursorDictationOrbView() {
    if (webView_) {
        // Keeps the web view from holding a delegate that no longer exists.
        webView_->setNavigationDelegate(nullptr);
    }
}

std::optional<std::string> CursorDictationOrbView::pageURL() {
    auto folder = orbPageFolder();
    if (!folder) {
        return std::nullopt;
    }
    return std::string(orbFileScheme) + (*folder / "index.html").string();
}

// An existing page is kept and learns the new mode from the next update. Without an index.html no
// web view is made, update does nothing, and a later call tries again.
void CursorDictationOrbView::setMode(CursorOrbMode mode) {
    mode_ = mode;
    if (webView_) {
        return;
    }
    const auto folder = orbPageFolder();
    if (!folder || !std::filesystem::is_regular_file(*folder / "index.html")) {
        return;
    }
    webView_ = platform::WebView::make({{0, 0}, frame_.size}, false);
    webView_->setAlphaValue(0);
    webView_->setDrawsBackground(false);
    // Set before loading starts, so that the end of the navigation is reported here and ready_ can
    // become true.
    webView_->setNavigationDelegate(this);
    webView_->loadFileURL(*pageURL(), std::string(orbFileScheme) + folder->string());
}

void CursorDictationOrbView::setFrame(platform::Rect frame) {
    frame_ = frame;
    if (webView_) {
        webView_->setFrame({{0, 0}, frame.size});
    }
}

std::string CursorDictationOrbView::script(CursorOrbMode mode, float level, bool reduceMotion) {
    // A NaN or infinite level would not be a number in the script, so it is sent as 0. A typical
    // result is window.updateCursorOrb('listening', 0.5, false).
    const float sent = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    return "window.updateCursorOrb('" + std::string(pageName(mode)) + "', " + orbLevelText(sent) + ", " +
           (reduceMotion ? "true" : "false") + ")";
}

// One script runs at a time. A call made while another is in flight is dropped, not queued, so a
// slow page does not build up a backlog of old levels.
void CursorDictationOrbView::update(bool reduceMotion, float level) {
    if (!ready_ || inFlight_ || !webView_) {
        return;
    }
    inFlight_ = true;
    const std::uint64_t generation = generation_;
    std::weak_ptr<int> alive = alive_;
    webView_->evaluateJavaScript(script(mode_, level, reduceMotion),
                                 [this, alive, generation, reduceMotion](bool succeeded) {
                                     // The token is tested first, because generation_ must not be
                                     // read once the view is gone. A different generation means
                                     // that the page this answer belongs to was unloaded.
                                     if (alive.expired() || generation != generation_) {
                                         return;
                                     }
                                     inFlight_ = false;
                                     if (!succeeded) {
                                         // Updates stop here until another navigation finishes.
                                         ready_ = false;
                                     } else if (!presented_ && webView_) {
                                         presented_ = true;
                                         // The stand-in view has no animation frames: the fade ends at once.
                                         (void)reduceMotion;
                                         webView_->setAlphaValue(presentationOpacity_);
                                     }
                                 });
}

void CursorDictationOrbView::setPresentationOpacity(bool, double opacity) {
    // Before the first successful update the value is just stored, and the callback in update
    // applies it.
    presentationOpacity_ = opacity;
    if (presented_ && webView_) {
        webView_->setAlphaValue(opacity);
    }
}

void CursorDictationOrbView::unload() {
    // Makes answers still on their way stale, so that they cannot change the flags of a page
    // loaded later.
    ++generation_;
    presented_ = ready_ = inFlight_ = false;
    if (webView_) {
        // Detached before stopping, so that the stop is not reported back to this view.
        webView_->setNavigationDelegate(nullptr);
        webView_->stopLoading();
        webView_.reset();
    }
}

void CursorDictationOrbView::didFinishNavigation(platform::WebView& webView) {
    // A report from a web view that has since been replaced must not mark the current one ready.
    if (webView_.get() == &webView) {
        ready_ = true;
        (void)Log::write(loadedLine);
    }
}

// Only the orb's own page passes. An unknown page or a URL that is not an absolute file URL is
// refused.
bool CursorDictationOrbView::allowsNavigation(const std::optional<std::string>& pageURL,
                                              const std::string& url) {
    const auto page = pageURL ? standardisedFileURL(*pageURL) : std::nullopt;
    const auto asked = standardisedFileURL(url);
    return page && asked && *page == *asked;
}

bool CursorDictationOrbView::allowsNavigation(platform::WebView&, const std::string& url) {
    return allowsNavigation(pageURL(), url);
}

void CursorDictationOrbView::contentProcessDidTerminate(platform::WebView&) {
    // The page is not reloaded here; the next setMode makes a new web view.
    unload();
}

// The orb.

CursorDictationOrb& CursorDictationOrb::shared() {
    return platform::Platform::current().shared<CursorDictationOrb>();
}

CursorDictationOrb::CursorDictationOrb() {
    auto& main = platform::DispatchQueue::main();
    auto& workspace = platform::Desktop::current().workspace().notificationCenter();
    // The observers capture this, so each first checks the token and does nothing once the orb is
    // gone.
    std::weak_ptr<int> alive = alive_;
    screenObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Screens::didChangeScreenParameters),
        [this, alive](const platform::Notification&) {
            if (!alive.expired()) {
                reposition();
            }
        },
        nullptr, &main);
    wakeObserver_ = workspace.observe(
        std::string(platform::Workspace::screensDidWake),
        [this, alive](const platform::Notification&) {
            if (!alive.expired()) {
                reposition();
            }
        },
        nullptr, &main);
    motionObserver_ = workspace.observe(
        std::string(platform::Workspace::accessibilityDisplayOptionsDidChange),
        [this, alive](const platform::Notification&) {
            if (!alive.expired() && active_) {
                // Sends the changed reduce-motion setting at once instead of at the next tick.
                track();
            }
        },
        nullptr, &main);
}

CursorDictationOrb::~CursorDictationOrb() {
    alive_.reset();
    if (trackingTimer_) {
        trackingTimer_->invalidate();
    }
}

bool CursorDictationOrb::isEnabled() {
    // A setting that was never stored counts as off.
    return platform::Defaults::standard().boolValue(settingKey).value_or(false);
}

double CursorDictationOrb::fadeSeconds() {
    return orbReduceMotion() ? 0 : CursorDictationOrbView::fadeDuration;
}

void CursorDictationOrb::makePanel() {
    platform::Window::Options options = clickThroughPanelOptions();
    options.frame = {{0, 0}, CursorDictationOrbPlacement::panelSize};
    panel_ = platform::Desktop::current().windows().create(options);
    view_ = std::make_unique<CursorDictationOrbView>(
        platform::Rect{{0, 0}, CursorDictationOrbPlacement::panelSize});
}

void CursorDictationOrb::show(CursorOrbMode mode) {
    // Stored even while the setting is off, so that refresh can bring the orb up once it is
    // enabled.
    requestedMode_ = mode;
    if (!isEnabled()) {
        hideNow();
        return;
    }
    // Cancels the clean-up of an earlier hideNow, which would otherwise unload the page now being
    // shown.
    ++visibilityGeneration_;
    active_ = true;
    if (hooks_.hideQuickActionBar) {
        hooks_.hideQuickActionBar();
    }
    mode_ = mode;
    if (!panel_) {
        makePanel();
    }
    // The stand-in window has no animation frames: the fade in ends at once.
    panel_->setAlphaValue(1);
    view_->setMode(mode);
    track();
    // track hides the orb again if, say, dictation is asked for while no recording is active. The
    // panel is then not brought to the front and no timer starts.
    if (!active_) {
        return;
    }
    panel_->orderFrontRegardless();
    // A second show while the orb is up replaces the timer instead of adding one.
    if (trackingTimer_) {
        trackingTimer_->invalidate();
    }
    std::weak_ptr<int> alive = alive_;
    trackingTimer_ = platform::Timer::make(trackInterval, true, [this, alive](platform::Timer&) {
        if (!alive.expired()) {
            track();
        }
    });
    trackingTimer_->setTolerance(trackTolerance);
    platform::RunLoop::main().add(trackingTimer_, trackInterval, platform::RunLoopModes::common());
}

// Forgets the request, so refresh cannot bring the orb back. hideNow alone keeps it.
void CursorDictationOrb::hide() {
    requestedMode_.reset();
    hideNow();
}

void CursorDictationOrb::hideNow() {
    // A repeated call ends here, so the clean-up is not scheduled twice.
    if (!active_) {
        return;
    }
    active_ = false;
    const std::uint64_t generation = ++visibilityGeneration_;
    if (trackingTimer_) {
        trackingTimer_->invalidate();
        trackingTimer_.reset();
    }
    if (!panel_) {
        return;
    }
    panel_->setAlphaValue(0);
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main().asyncAfter(fadeSeconds(), [this, alive, generation] {
        // A show during the fade has raised the generation, and the panel and page then stay.
        if (alive.expired() || generation != visibilityGeneration_ || active_) {
            return;
        }
        view_->unload();
        panel_->orderOut();
    });
}

void CursorDictationOrb::refresh() {
    if (isEnabled() && requestedMode_) {
        show(*requestedMode_);
    } else {
        hideNow();
    }
}

std::optional<platform::Screen> CursorDictationOrb::screenUnderPointer() {
    auto& desktop = platform::Desktop::current();
    const platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    for (const auto& screen : desktop.screens().screens()) {
        if (screen.frame.contains(pointer)) {
            return screen;
        }
    }
    // Used when the pointer lies in none of the screen frames.
    return desktop.screens().mainScreen();
}

void CursorDictationOrb::reposition() {
    if (!active_ || !panel_) {
        return;
    }
    const auto screen = screenUnderPointer();
    if (!screen) {
        return;
    }
    auto& desktop = platform::Desktop::current();
    const platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    const platform::Rect target = CursorDictationOrbPlacement::frame(pointer, screen->frame);
    const platform::Rect now = panel_->frame();
    // Shifts of up to a quarter point are ignored, so a resting pointer does not set the frame at
    // every tick.
    if (std::abs(now.origin.x - target.origin.x) > 0.25 || std::abs(now.origin.y - target.origin.y) > 0.25) {
        panel_->setFrame({target.origin, now.size});
    }
}

void CursorDictationOrb::track() {
    if (!isEnabled() || !active_) {
        hideNow();
        return;
    }
    // Recognising is exempt from the need for an active recording. Any other mode ends when
    // recording stops or no hook is set, and its request is cleared so that refresh does not
    // revive it.
    if (mode_ != CursorOrbMode::recognizing && !(hooks_.recordingActive && hooks_.recordingActive())) {
        requestedMode_.reset();
        hideNow();
        return;
    }
    reposition();
    const float level = mode_ == CursorOrbMode::recognizing ? 0.0f : Recorder::shared().inputLevel();
    view_->update(orbReduceMotion(), level);
}

} // namespace marlet
