#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionTypes.hpp"
#include "screenreply/ScreenReplyActivity.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
class Window;
namespace ui {
class HostingWindow;
}
} // namespace marlet::platform

namespace marlet {

class QuickActionPanelController;
class QuickActionSelectionBeadView;

// How the bar's views hold the controller: weakly, so that a call after it is gone does nothing.
struct QuickActionPanelLink {
    QuickActionPanelController* controller = nullptr;
    std::weak_ptr<int> alive;
    QuickActionPanelController* get() const { return alive.lock() ? controller : nullptr; }
};

// The one quick action bar: a non-activating panel at the pop-up menu level that never takes the
// keyboard, collapsed to its bead, expanded to its buttons or showing a short message, with its
// timers and its placement beside the selection. It hands results and errors to the result window
// and holds the activity card while a cloud action waits. Main thread.
class QuickActionPanelController {
public:
    enum class State { hidden, collapsed, actions, message };

    static constexpr int windowLevel = 101;
    static constexpr double showDismissDelay = 8;
    static constexpr double expandedDismissDelay = 12;
    static constexpr double collapsedDismissDelay = 6;
    static constexpr double messageDismissDelay = 1.5;
    static constexpr double collapseDelay = 0.52;
    static constexpr double hoverMargin = 8;
    static constexpr double screenMargin = 8;
    static constexpr platform::Size messageSize{286, 72};
    static constexpr std::int64_t escapeKey = 53;

    QuickActionPanelController();
    ~QuickActionPanelController();
    QuickActionPanelController(const QuickActionPanelController&) = delete;
    QuickActionPanelController& operator=(const QuickActionPanelController&) = delete;
    static QuickActionPanelController& shared();

    // `actions` are the middle buttons: the bar puts copy in front and more at the end.
    void show(const QuickActionSelection& selection, std::vector<QuickActionID> actions);
    void hide();
    void showMessage(const InterfaceText& title, const InterfaceText& detail);
    // The bar steps aside for the activity card while a cloud action waits.
    void waitInCorner(const InterfaceText& title, std::function<void()> cancel);
    void endCornerWait();
    void presentResult(const QuickActionTransformResult& result, QuickActionID action,
                       const QuickActionSelection& selection);
    void presentError(const InterfaceText& message, const QuickActionSelection& selection,
                      bool showsSettings);
    void showMoreMenu(const QuickActionSelection& selection);

    void perform(QuickActionID action);
    void toggle();
    void expand();
    void scheduleCollapse();
    void cancelCollapse();
    bool contains(platform::Point point, double margin) const;
    // Escape on a shown bar cancels quick actions.
    bool handleKeyDown(std::int64_t keyCode);
    // The orb style changed in the settings: the shown bead takes it.
    void refreshBeadStyle();
    QuickActionPanelLink link() { return {this, alive_}; }
    // The one bead, moved between the collapsed container and the bar.
    QuickActionSelectionBeadView& selectionBead() const { return *selectionBead_; }
    // The view hosting of the panel once made.
    platform::ui::HostingWindow* host() const { return host_.get(); }

    State state() const { return state_; }
    bool isTrackingMoreMenu() const { return isTrackingMoreMenu_; }
    const std::optional<QuickActionSelection>& selection() const { return selection_; }
    const std::optional<QuickActionSelection>& lastSelection() const { return lastSelection_; }
    const std::vector<QuickActionID>& actions() const { return actions_; }
    bool beadOnLeft() const { return beadOnLeft_; }
    bool isWaitingInCorner() const { return waitingInCorner_; }
    // The panel once made (the first show makes it).
    platform::Window* window() const;

    // The more menu's items for a selection, after the buttons the bar already shows.
    static std::vector<QuickActionID> moreMenuActions(const QuickActionSelection& selection,
                                                      const std::vector<QuickActionID>& shown);
    static CloudResultRequest makeResultRequest(const QuickActionTransformResult& result,
                                                QuickActionID action, const QuickActionSelection& selection);
    // The first screen whose frame holds the point (bottom-left coordinates), or none.
    static std::optional<platform::Screen> screenContaining(platform::Point point);
    // Where the collapsed bead goes for a selection: beside its anchor, on the side of its bounds the
    // anchor is nearer to, and always 8 pt inside the visible frame.
    static platform::Point beadCenter(const QuickActionSelection& selection, const platform::Rect& visible);
    // Whether a bar of width `barWidth` around a bead centred at `centerX` keeps the bead at its
    // left end: the side on which the bar fits, else the side with more room.
    static bool prefersBeadOnLeft(double centerX, double barWidth, const platform::Rect& visible);

    // Replaceable by assignment (tests); the result window by default.
    std::function<void(CloudResultRequest)> resultPresenter;
    std::function<void(const InterfaceText&, bool)> errorPresenter;
    // Whether a dictation capture runs: the bar then stays hidden. The shell wires the key state.
    std::function<bool()> dictationCaptureActive = [] { return false; };

private:
    void render(const InterfaceText& title = {}, const InterfaceText& detail = {});
    void place(platform::Size content);
    void scheduleAutoDismiss(double seconds);
    void cancelWork();
    void stepAside();
    void stopAnimations();
    std::vector<QuickActionID> barActions() const;
    template <class F> std::function<void()> weakly(F&& action) {
        return [alive = std::weak_ptr<int>(alive_), action = std::forward<F>(action)] {
            if (alive.lock()) {
                action();
            }
        };
    }

    bool isTrackingMoreMenu_ = false;
    int moreMenuGeneration_ = 0;
    std::optional<QuickActionSelection> moreMenuSelection_;
    std::shared_ptr<platform::ui::HostingWindow> host_;
    std::shared_ptr<platform::Window> window_;
    State state_ = State::hidden;
    std::optional<QuickActionSelection> selection_;
    std::optional<QuickActionSelection> lastSelection_;
    std::vector<QuickActionID> actions_{QuickActionID::improve, QuickActionID::translate};
    std::shared_ptr<platform::WorkItem> autoDismissWork_;
    std::shared_ptr<platform::WorkItem> collapseWork_;
    bool beadOnLeft_ = true;
    std::shared_ptr<QuickActionSelectionBeadView> selectionBead_;
    // The bead the content view shows: the selection bead, or a message card's own.
    std::shared_ptr<QuickActionSelectionBeadView> contentBead_;
    std::optional<ScreenReplyActivity::Owner> cornerOwner_;
    bool waitingInCorner_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
