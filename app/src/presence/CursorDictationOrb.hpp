#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/desktop/WebView.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {
class Timer;
class Window;
} // namespace marlet::platform

namespace marlet {

enum class CursorOrbMode { dictation, command, recognizing };
// The name the orb page takes for the mode.
std::string_view pageName(CursorOrbMode mode);

namespace CursorDictationOrbPlacement {
inline constexpr platform::Size panelSize{96, 96};
// From the pointer to the panel's centre, y up: right of and below the pointer.
inline constexpr platform::Point pointerOffset{27, -15};
// The panel's frame beside the pointer, kept inside the screen's full frame (bottom-left origin).
platform::Rect frame(platform::Point pointer, const platform::Rect& screen);
} // namespace CursorDictationOrbPlacement

// The view that hosts the orb page, "cursor-orb/index.html" of the app's resources, in a web view
// and drives it through `window.updateCursorOrb(mode, level, reduceMotion)`, one call at a time.
// Main thread.
class CursorDictationOrbView final : public platform::WebNavigationDelegate {
public:
    static constexpr double restingOpacity = 0.82;
    static constexpr double fadeDuration = 0.28;
    static constexpr std::string_view loadedLine = "cursor orb: original local renderer loaded";

    explicit CursorDictationOrbView(platform::Rect frame);
    ~CursorDictationOrbView() override;
    CursorDictationOrbView(const CursorDictationOrbView&) = delete;
    CursorDictationOrbView& operator=(const CursorDictationOrbView&) = delete;

    void setMode(CursorOrbMode mode);
    void update(bool reduceMotion, float level);
    void setPresentationOpacity(bool animated, double opacity);
    void unload();
    void setFrame(platform::Rect frame);

    // The script for a mode, level and reduce-motion value; a level outside 0...1 is clamped and one
    // that is not a number goes as 0.
    static std::string script(CursorOrbMode mode, float level, bool reduceMotion);
    // Only the page itself: two present file URLs, equal once standardised.
    static bool allowsNavigation(const std::optional<std::string>& pageURL, const std::string& url);
    // The page's file URL in the app's resources; none without them.
    static std::optional<std::string> pageURL();

    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    bool isReady() const { return ready_; }
    bool isInFlight() const { return inFlight_; }
    bool isPresented() const { return presented_; }
    double presentationOpacity() const { return presentationOpacity_; }
    CursorOrbMode mode() const { return mode_; }

    void didFinishNavigation(platform::WebView& webView) override;
    bool allowsNavigation(platform::WebView& webView, const std::string& url) override;
    void contentProcessDidTerminate(platform::WebView& webView) override;

private:
    platform::Rect frame_;
    double presentationOpacity_ = restingOpacity;
    std::shared_ptr<platform::WebView> webView_;
    bool ready_ = false;
    bool inFlight_ = false;
    std::uint64_t generation_ = 0;
    bool presented_ = false;
    CursorOrbMode mode_ = CursorOrbMode::dictation;
    // Answers of calls made before the view went are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The orb that follows the pointer while the person dictates ("cursorDictationOrbEnabled"): a
// click-through panel beside the pointer, moved 30 times a second, showing the orb page. Main thread.
class CursorDictationOrb {
public:
    static constexpr std::string_view settingKey = "cursorDictationOrbEnabled";
    static constexpr double trackInterval = 1.0 / 30;
    static constexpr double trackTolerance = 0.006;

    // What the orb needs of the areas above it, which the shell hands in at launch: the dictation
    // key handling's recording flag and the quick action bar's hide.
    struct Hooks {
        std::function<bool()> recordingActive;
        std::function<void()> hideQuickActionBar;
    };

    static CursorDictationOrb& shared();
    CursorDictationOrb();
    ~CursorDictationOrb();
    CursorDictationOrb(const CursorDictationOrb&) = delete;
    CursorDictationOrb& operator=(const CursorDictationOrb&) = delete;

    static bool isEnabled();
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void show(CursorOrbMode mode);
    void hide();
    void hideNow();
    void refresh();
    void track();
    void reposition();
    static std::optional<platform::Screen> screenUnderPointer();

    // The mode the app wants shown; none while hidden.
    std::optional<CursorOrbMode> shownMode() const { return requestedMode_; }
    bool isVisible() const { return active_; }
    CursorOrbMode mode() const { return mode_; }
    const std::shared_ptr<platform::Window>& panel() const { return panel_; }
    CursorDictationOrbView* view() const { return view_.get(); }
    bool isTracking() const { return trackingTimer_ != nullptr; }

private:
    void makePanel();
    static double fadeSeconds();

    std::shared_ptr<platform::Window> panel_;
    std::unique_ptr<CursorDictationOrbView> view_;
    std::shared_ptr<platform::Timer> trackingTimer_;
    bool active_ = false;
    std::uint64_t visibilityGeneration_ = 0;
    CursorOrbMode mode_ = CursorOrbMode::dictation;
    std::optional<CursorOrbMode> requestedMode_;
    Hooks hooks_;
    platform::NotificationCenter::Token screenObserver_;
    platform::NotificationCenter::Token wakeObserver_;
    platform::NotificationCenter::Token motionObserver_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
