#pragma once

#include "clipboard/ClipboardListState.hpp"
#include "common/InterfaceText.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Published.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickMeetingItem.hpp"
#include "quick/QuickPanelMenuAim.hpp"
#include "quick/QuickPanelReadiness.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class ClipboardManager;
class FeedbackFormSession;
class FeedbackService;
struct FeedbackFormSnapshot;

// What the quick panel shows, and which flyout is open beside its card. Main thread.
class QuickPanelState : public ClipboardListState {
public:
    enum class FlyoutKind {
        history,
        cloudActions,
        clips,
        meetings,
        recordMeeting,
        keepAwake,
        quickSettings,
        power,
        feedback
    };

    struct FeedbackCardStep {
        enum class Case { sent, failed, compose, confirm, sending };
        Case step = Case::compose;
        InterfaceText text; // the reference id when sent, the error when failed

        static FeedbackCardStep sent(std::string referenceID) {
            return {Case::sent, InterfaceText::verbatim(std::move(referenceID))};
        }
        static FeedbackCardStep failed(InterfaceText error) { return {Case::failed, std::move(error)}; }
        bool operator==(const FeedbackCardStep&) const = default;
    };

    // What keep-awake reports of itself. Its owner sits above the panel, in the shell, which
    // defines `live`.
    struct KeepAwakeFacts {
        enum class Status { unsupported, noLid, armed, orphan, enabledButOff, foreign, needsSetup, off };
        bool menuButton = false; // the keep-awake button is shown in the quick menu
        bool lidClosed = false;  // keep-awake with the lid closed is switched on
        Status status = Status::off;
        double until = 0; // seconds since 1970, 0 for no end
        int hours = 8;    // 0 for until turned off
        bool operator==(const KeepAwakeFacts&) const = default;
        static KeepAwakeFacts live();
    };

    using Scheduler = std::function<void(std::shared_ptr<platform::WorkItem>, double delay)>;
    using Kinds = std::optional<FlyoutKind>;

    explicit QuickPanelState(ClipboardManager& clipboard);
    ~QuickPanelState() override;
    QuickPanelState(const QuickPanelState&) = delete;
    QuickPanelState& operator=(const QuickPanelState&) = delete;

    void refresh() override;

    // Voice input: `ready` and `readiness` are the controller's to write.
    platform::ui::Published<bool> ready{false};
    platform::ui::Published<std::optional<QuickPanelReadiness>> readiness;
    QuickPanelReadiness effectiveReadiness() const;

    // The shortcut hint card, once hidden, stays hidden across refreshes and launches.
    static constexpr std::string_view shortcutHintDismissedKey = "quickPanel.shortcutHintDismissed";
    platform::ui::Published<bool> shortcutHintVisible{true};
    void dismissShortcutHint();
    // The stored meetings as rows, the first 50 of those listed; unchanged values are not assigned
    // again, so a refresh with nothing new tells only `meetingRecording`.
    void refreshMeetings(platform::Date now);

    static constexpr std::size_t meetingRowLimit = 50;
    platform::ui::Published<std::vector<QuickMeetingItem>> meetingRows;
    platform::ui::Published<std::size_t> meetings{0};
    platform::ui::Published<bool> meetingRecording{false};

    // The open flyout. Every change goes through setFlyout, which runs the reactions.
    const platform::ui::Published<Kinds>& flyout() const { return flyout_; }
    void setFlyout(Kinds kind);

    // Recent dictations, newest first, the one insert-last would paste, and what of it did not reach
    // its field; a change of the history, told from any thread, reloads them on the main thread.
    platform::ui::Published<std::vector<std::string>> history;
    platform::ui::Published<std::optional<std::string>> lastDictation;
    platform::ui::Published<std::optional<std::string>> lastDictationRest;
    void reloadHistory();

    // The lists and switches of the card, reloaded by `refresh` in this order.
    platform::ui::Published<std::vector<CloudActionHistoryItem>> cloudActions;
    platform::ui::Published<bool> layoutOn{false};
    platform::ui::Published<bool> quickOn{false};
    platform::ui::Published<std::optional<ShortcutBinding>> polishBinding;
    // Whole minutes left of a dictation pause, 0 when not paused.
    platform::ui::Published<int> pausedLeft{0};
    // The dictation shortcut is never off; the command shortcut is absent when none is set.
    platform::ui::Published<std::optional<ShortcutBinding>> dictationKey;
    platform::ui::Published<std::optional<ShortcutBinding>> commandKey;
    platform::ui::Published<bool> commandOn{false};
    platform::ui::Published<bool> clipboardOn{true};
    platform::ui::Published<bool> meetingsOn{true};
    platform::ui::Published<bool> cloudRepliesOn{true};
    platform::ui::Published<bool> feedbackOn{true};
    platform::ui::Published<bool> dictationHolds{true};
    platform::ui::Published<bool> historySaving{true};
    platform::ui::Published<std::set<FlyoutKind>> hiddenSections;
    platform::ui::Published<int> awakeHours{8};
    // An onboarding flow is active but not on screen.
    platform::ui::Published<bool> onboardingNeedsResume{false};
    platform::ui::Published<std::optional<std::string>> updateVersion;
    // The time saved this month, compact; empty when none.
    platform::ui::Published<InterfaceText> savedTime;

    // Keep-awake: the quick-menu button, the lid-closed switch and its one-line status. The warning
    // is the keep-awake control's, written when switching fails.
    platform::ui::Published<bool> awakeMenuButton{false};
    platform::ui::Published<bool> awakeUsable{true};
    platform::ui::Published<bool> awakeOn{false};
    platform::ui::Published<InterfaceText> awakeHint;
    platform::ui::Published<InterfaceText> awakeWarning;
    void refreshKeepAwake();
    static std::string awakeHintText(const KeepAwakeFacts& facts);
    // Replaceable for tests; the default is `KeepAwakeFacts::live`.
    std::function<KeepAwakeFacts()> keepAwakeFacts;
    // The end-of-call offer card; the controller's to write.
    platform::ui::Published<bool> meetingEndOffer{false};
    platform::ui::Published<bool> insertLastHover{false};
    platform::ui::Published<bool> powerShowsDurations{false};

    // Switching flyouts and the delayed close.
    void openFlyout(FlyoutKind kind);
    void closeFlyout();
    void cancelFlyoutAim();
    // `now` in seconds of `flyoutAimNow`; none reads it.
    void hoverFlyoutTrigger(FlyoutKind kind, bool inside, std::optional<double> now = std::nullopt);
    void hoverFlyoutPanel(FlyoutKind kind, bool inside);
    void hoverInsertLast(bool inside);
    void scheduleFlyoutClose(FlyoutKind kind);

    // The pointer's way from a trigger to the open flyout: while it heads there, hovering another
    // trigger only makes it the candidate, opened when the aim ends.
    void trackFlyoutAim(platform::Point point, double now);
    bool isFlyoutAimHeld(double now) const;
    void deferFlyout(FlyoutKind kind, double now);
    std::optional<FlyoutKind> flyoutAimCandidate() const { return flyoutAimCandidate_; }
    std::optional<double> flyoutAimDeadline() const { return flyoutAimDeadline_; }
    bool flyoutClosePending() const { return flyoutCloseWork_ != nullptr; }

    static constexpr double flyoutCloseDelay = 2.0;
    static constexpr double flyoutAimHold = 0.3;

    // Replaceable for tests; the defaults are the main queue, the pointer and the platform clock.
    Scheduler flyoutCloseScheduler;
    Scheduler flyoutAimScheduler;
    std::function<platform::Point()> flyoutAimPointer;
    std::function<double()> flyoutAimNow;
    // Installed by the controller: the aim for the open kind, and whether a kind's triggers hold a point.
    std::function<std::optional<QuickPanelMenuAim::Geometry>(FlyoutKind)> flyoutAimGeometry;
    std::function<bool(FlyoutKind, platform::Point)> flyoutAimTriggerContains;

    // The feedback card shares its draft with the feedback window.
    platform::ui::Published<FeedbackCardStep> feedbackStep;
    platform::ui::Published<bool> feedbackPinned{false};
    const platform::ui::Published<std::string>& feedbackText() const { return feedbackText_; }
    const platform::ui::Published<bool>& feedbackDiagnostics() const { return feedbackDiagnostics_; }
    void setFeedbackText(std::string text);
    void setFeedbackDiagnostics(bool on);
    FeedbackFormSnapshot saveFeedbackDraft();
    void loadFeedbackDraft();
    bool feedbackNeedsWindow() const;
    void pinFeedbackFlyout();
    void unpinFeedbackAndClose();
    // The default action closes the panel at once and shows the feedback window.
    void handOffFeedback(std::function<void()> then = {});
    // The answer lands on the main thread.
    void sendFeedback(const std::shared_ptr<FeedbackService>& service);
    std::shared_ptr<FeedbackFormSession> feedbackSession;
    // Closes the panel for the hand-off to the feedback window; installed by the controller.
    std::function<void()> closePanelForFeedback;

    // Geometry the card laid out: each setter stores a changed map and tells onSectionCapTops.
    const std::map<FlyoutKind, double>& sectionCapTops() const { return sectionCapTops_; }
    const std::map<FlyoutKind, platform::Rect>& tileFrames() const { return tileFrames_; }
    const std::map<FlyoutKind, std::vector<platform::Rect>>& flyoutAimTriggerFrames() const {
        return flyoutAimTriggerFrames_;
    }
    void setSectionCapTops(std::map<FlyoutKind, double> tops);
    void setTileFrames(std::map<FlyoutKind, platform::Rect> frames);
    void setFlyoutAimTriggerFrames(std::map<FlyoutKind, std::vector<platform::Rect>> frames);
    std::function<void()> onSectionCapTops;

private:
    void flyoutDidChange(Kinds old);
    void cancelFlyoutClose();
    void cancelFlyoutAimWork();
    platform::Point aimPointer() const;
    double aimNow() const;
    template <class Map> void storeReported(Map& stored, Map reported);

    ClipboardManager& clipboard_;
    platform::ui::Published<Kinds> flyout_;
    platform::ui::Published<std::string> feedbackText_;
    platform::ui::Published<bool> feedbackDiagnostics_{true};

    std::shared_ptr<platform::WorkItem> flyoutCloseWork_;
    std::uint64_t flyoutCloseGeneration_ = 0;
    std::optional<platform::Point> flyoutAimOrigin_;
    std::optional<platform::Point> flyoutAimPrevious_;
    std::optional<QuickPanelMenuAim::Geometry> flyoutAimContext_;
    std::optional<double> flyoutAimDeadline_;
    std::optional<FlyoutKind> flyoutAimCandidate_;
    std::shared_ptr<platform::WorkItem> flyoutAimWork_;
    std::uint64_t flyoutAimGeneration_ = 0;

    std::map<FlyoutKind, double> sectionCapTops_;
    std::map<FlyoutKind, platform::Rect> tileFrames_;
    std::map<FlyoutKind, std::vector<platform::Rect>> flyoutAimTriggerFrames_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::NotificationCenter::Token historyObserver_;
};

} // namespace marlet
