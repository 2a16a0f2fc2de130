#pragma once

#include "platform/desktop/Application.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/InputEvents.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Subscription.hpp"
#include "presence/DropPlacement.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "quick/QuickPanelOpeningAnchor.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/UnfoldDriver.hpp"
#include "settings/V4Page.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class QuickFlyoutPanel;

// The one object that puts the quick panel on screen: its window and the flyout window beside it, the
// model and the unfold clock; when it opens and closes, where, and at which frame. Times are seconds
// of the platform clock. Main thread.
class QuickPanelController {
public:
    static QuickPanelController& shared();
    QuickPanelController();
    ~QuickPanelController();
    QuickPanelController(const QuickPanelController&) = delete;
    QuickPanelController& operator=(const QuickPanelController&) = delete;

    static constexpr double closeDelay = 0.32;
    static constexpr double hoverPollInterval = 0.1;
    static constexpr double closeWatchInterval = 0.5;
    // A close the pointer did not cause keeps a resting pointer from re-opening the panel this long.
    static constexpr double presenceEntryBlock = 0.6;
    static constexpr double hoverSlop = 6;

    // The inputs the root view was built with: it is rebuilt only when one of them changes.
    struct ViewBand {
        double h = 0;
        double w = 0;
        DropPlacement placement = DropPlacement::top;
        QuickPanelScreenLayout layout;
        QuickMenuStyle style = QuickMenuStyle::full;
        bool operator==(const ViewBand&) const = default;
    };
    struct FlyoutAimSource {
        QuickPanelState::FlyoutKind kind;
        platform::Rect frame;
    };

    void open();
    // Nothing when closed. `pointerLeft` only when the pointer leaving the panel closes it.
    void close(bool animated, std::string_view reason, bool pointerLeft = false);
    // An instant close, the default of callers with only a reason.
    void close(std::string_view reason) { close(false, reason); }
    void toggle(std::optional<platform::Screen> screen, QuickPanelOpeningAnchor anchor);
    void stripClick(std::optional<platform::Screen> screen);
    // A plain left click on the status item: its button's frame and the screen it is on.
    void statusItemClick(std::optional<platform::Screen> screen, platform::Rect button);
    // Closes the panel ("Settings opened") and shows the settings window on a page.
    void openSettings(V4Page page = V4Page::home);
    // Closes the panel ("feedback opened") and shows the feedback window.
    void openFeedback();
    // Closes the panel and pastes the newest pasteable dictation into the application in front
    // before; with none, the panel stays open and its insert-last control turns off.
    void pasteLastDictation();
    // The readiness line's link: closes the panel and opens where the shown case is fixed.
    void recoverReadiness(const QuickPanelReadiness& readiness);

    // The settings window switched the keep-awake button of the quick menu.
    void refreshKeepAwake() { state_->refreshKeepAwake(); }

    // The end-of-call offer of a meeting recording.
    void showMeetingOffer();
    void withdrawMeetingOffer();

    void pollHover();
    // Escape with the feedback flyout pinned keeps the form as a draft and closes at once.
    void escapeFeedback();
    void runOnMainQueue(std::function<void()> work);

    // The windows and their frames.
    platform::ui::HostingWindow& ensurePanelWindow(const platform::Screen& screen);
    void relayout(std::string_view reason);
    void relayoutIfOpen(std::string_view reason);
    void layoutFlyoutWindow();
    std::vector<platform::Rect> aimTriggerRects(QuickPanelState::FlyoutKind kind) const;
    static double bandHeight(const std::optional<platform::Screen>& screen);
    static double notchWidth(const std::optional<platform::Screen>& screen);

    // The panel's tracking area: the pointer came onto the panel.
    void mouseEntered();

    // One invisible window per display at the drop: resting the pointer there opens the panel.
    static constexpr double openDelay = 0.08;
    static constexpr double zoneWatchInterval = 0.5;
    void installHoverZones(DropPlacement placement);
    void removeHoverZones();
    // Where the hover zones are; none while removed.
    std::optional<DropPlacement> hoverZonePlacement() const {
        return zoneWatch_ ? std::optional(zonePlacement_) : std::nullopt;
    }
    void syncHoverZones();
    void trackMouseLocation();
    void trackPointer(platform::Point point);
    // The onboarding's welcome owns the drop: the zones go and the panel stays closed.
    void beginMagicWelcome();
    void refreshMagicWelcomeZones();
    const std::vector<std::shared_ptr<platform::ui::HostingWindow>>& hoverZones() const { return zones_; }

    // The readiness probe of an open panel: a pass at the open and every 3 s, one question at a time.
    static constexpr double pingInterval = 3;
    static constexpr double probeGivenUpAfter = 5;
    void startReadinessPing();
    void probeReadiness(std::uint64_t generation);
    void finishReadinessProbe(bool ready, std::uint64_t generation, std::uint64_t probe,
                              const std::string& model);
    void applyReadiness(bool recognizerReady);
    // Whether the selected model can answer now, told on the main queue; replaceable for tests.
    std::function<void(std::function<void(bool)>)> readinessCheck;

    // Installed by the shell: notes the frontmost application, so the panel's actions can go back to it.
    std::function<void()> rememberFrontApp;
    // Installed by the shell: pops its application menu up under the pointer, for a right click on a
    // hover zone.
    std::function<void()> showApplicationMenu;

    bool isOpen() const { return isOpen_; }
    QuickPanelState& state() { return *state_; }
    UnfoldDriver& driver() { return driver_; }
    const std::optional<platform::Screen>& targetScreen() const { return targetScreen_; }
    const QuickPanelOpeningAnchor& openingAnchor() const { return openingAnchor_; }
    const std::optional<ViewBand>& viewBand() const { return viewBand_; }
    bool offerHoldsOpen() const { return offerHoldsOpen_; }
    double presenceEntryBlockedUntil() const { return presenceEntryBlockedUntil_; }
    // Tests and the renderer: the windows once made.
    platform::ui::HostingWindow* panelWindow() const { return win_.get(); }
    QuickFlyoutPanel* flyoutPanel() const { return flyoutWin_.get(); }
    std::optional<QuickPanelState::FlyoutKind> visibleFlyoutKind() const { return visibleFlyoutKind_; }

private:
    void finishClose();
    void removeEventMonitors();
    void installEventMonitors();
    bool handleLocalAction(const platform::Event& event);
    void watchClosedWindow();
    void watchOpenWindow();
    void stopTimer(std::shared_ptr<platform::Timer>& timer);
    std::optional<platform::Screen> screenOrFallback(const std::optional<platform::Screen>& screen) const;
    std::optional<platform::Screen> screenOfWindow(const platform::Window& window) const;
    bool pointerInHoverZone(platform::Point point) const;
    void zoneEntered(std::optional<platform::Screen> screen);
    void openTimerFired();
    std::optional<std::size_t> catchingZoneAt(platform::Point point) const;
    platform::Rect zoneFrame(const platform::Screen& screen) const;
    std::shared_ptr<platform::ui::HostingWindow> makeZone();
    std::optional<QuickPanelMenuAim::Geometry> flyoutAimGeometry(QuickPanelState::FlyoutKind kind);
    void wireModel();
    void renewModelSubscriptions();
    platform::ui::View flyoutContent(QuickPanelState::FlyoutKind kind, const QuickPanelScreenLayout& layout,
                                     double width, bool compact);

    std::shared_ptr<QuickPanelState> state_;
    UnfoldDriver driver_;
    std::shared_ptr<platform::ui::HostingWindow> win_;
    std::unique_ptr<QuickFlyoutPanel> flyoutWin_;
    std::optional<QuickPanelState::FlyoutKind> visibleFlyoutKind_;
    std::optional<FlyoutAimSource> flyoutAimSource_;
    std::optional<platform::Screen> targetScreen_;
    QuickPanelOpeningAnchor openingAnchor_ = QuickPanelOpeningAnchor::presence(DropPlacement::top);
    std::optional<ViewBand> viewBand_;
    std::shared_ptr<platform::Timer> openTimer_;
    std::shared_ptr<platform::Timer> hoverPoll_;
    std::shared_ptr<platform::Timer> closeWatch_;
    double lastInside_ = 0;
    std::optional<platform::InputEvents::MonitorToken> outsideMon_, keyMon_, aimGlobalMoveMon_;
    std::optional<platform::Application::MonitorToken> aimLocalMoveMon_, aimLocalActionMon_;
    bool overLadder_ = false;
    platform::ui::Subscription bag_, readyBag_, historyBag_, meetingsBag_;
    double presenceEntryBlockedUntil_ = 0;
    bool presenceEntryNeedsExit_ = false;
    bool isOpen_ = false;
    bool magicWelcomeActive_ = false;
    bool hoverCanReverseClose_ = false;
    bool offerHoldsOpen_ = false;
    bool layingOut_ = false;
    std::vector<std::shared_ptr<platform::ui::HostingWindow>> zones_;
    std::vector<bool> zoneShowing_;
    std::shared_ptr<platform::Timer> zoneWatch_;
    DropPlacement zonePlacement_ = DropPlacement::top;
    std::optional<platform::InputEvents::MonitorToken> presenceMoveMonitor_;
    std::optional<platform::Application::MonitorToken> presenceLocalMoveMonitor_;
    double mismatchSince_ = 0;
    double mismatchLogged_ = 0;
    double closeStartedAt_ = 0;
    std::shared_ptr<platform::Timer> pingTimer_;
    QuickPanelReadinessPolicy readinessPolicy_;
    std::uint64_t readinessGeneration_ = 0;
    std::optional<std::string> readinessModelID_;
    std::optional<double> readinessMeasuredAt_;
    std::optional<std::uint64_t> readinessProbeID_;
    std::uint64_t lastProbeID_ = 0;
    double readinessProbeStartedAt_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
