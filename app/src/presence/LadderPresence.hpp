#pragma once

#include "common/ScreenParametersResponder.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace marlet {

enum class LadderState { rest, live, think, error };

// The screen facts every presence shares, and the ladder state the indicators set. It draws nothing:
// the presence is the drop or the status icon. The instance runs on the main thread; the window
// rectangles behind `hasFullScreenWindow` are cached process-wide and may be asked from any thread.
class LadderPresence {
public:
    static constexpr std::string_view offLine =
        "ladder: off - presence is drawn by the drop or the icon, as chosen";
    static constexpr double barWatchInterval = 0.4;
    // How long a list of window rectangles answers from memory.
    static constexpr double windowRectsFreshFor = 0.15;

    // Wires the screen responder, the wake observer and the bar watch.
    LadderPresence();
    ~LadderPresence();
    LadderPresence(const LadderPresence&) = delete;
    LadderPresence& operator=(const LadderPresence&) = delete;

    void setState(LadderState state) { pending_ = state; }
    LadderState state() const { return pending_; }
    bool barVisible() const { return barVisible_; }
    void hide();
    // After a settled change of the screens and after a wake.
    void reset();
    void watchMenuBar();

    // The first screen with a camera housing (both top auxiliary areas).
    static std::optional<platform::Screen> notchScreen();
    static bool isMenuBarAutoHidden();
    // The menu bar takes room on the screen and no full-screen window covers it.
    static bool isMenuBarVisible(const platform::Screen& screen);
    static bool hasFullScreenWindow(const platform::Screen& screen);
    // Window-server rectangles (top-left origin) of the layer-0 windows on screen, at media time
    // `now`: from the cache on the main thread, asked afresh elsewhere.
    static std::vector<platform::Rect> windowRects(double now);
    static std::vector<platform::Rect> queryWindowRects();
    // The next main-thread ask returns the old list and starts a refresh at once.
    static void invalidateWindowRects();

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<ScreenParametersResponder> screenResponder_;
    platform::NotificationCenter::Token obsScreens_;
    platform::NotificationCenter::Token obsWake_;
    std::shared_ptr<platform::Timer> barWatch_;
    bool barVisible_ = true;
    LadderState pending_ = LadderState::rest;
};

} // namespace marlet
