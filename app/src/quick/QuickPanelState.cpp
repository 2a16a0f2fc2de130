/*
 * Gathers what the quick panel shows from the app's stores and switches and publishes it. A
 * refresh reads the clock once and runs the three partial reloads, for history, meetings and
 * keep-awake, along with the rest; a history notification runs the history reload alone. Callbacks
 * that may come late are guarded by a weak token, and the destructor cancels the delayed flyout
 * work. Geometry reported by the card takes one shared path that stores a changed map and then
 * tells the listener.
 */
#include "quick/QuickPanelState.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/DictationHistoryNotification.hpp"
#include "common/Localization.hpp"
#include "common/TimeOfDay.hpp"
#include "delivery/DictationRemainder.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationPause.hpp"
#include "feedback/FeedbackAvailability.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "input/DictationInputMode.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/transcription/MeetingTranscriptionActivity.hpp"
#include "models/UpdateCheck.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Thread.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickPanelOnboarding.hpp"
#include "quick/QuickPanelSavedTime.hpp"

#include <utility>

namespace marlet {
namespace {

// The default for both flyout schedulers. The item is shared, so the state can keep hold of it
// while the queue does.
void quickPanelRunOnMainAfter(std::shared_ptr<platform::WorkItem> item, double delay) {
    platform::DispatchQueue::main().asyncAfter(delay, item);
}

} // namespace

QuickPanelState::QuickPanelState(ClipboardManager& clipboard)
    : keepAwakeFacts(KeepAwakeFacts::live), flyoutCloseScheduler(quickPanelRunOnMainAfter),
      flyoutAimScheduler(quickPanelRunOnMainAfter), feedbackSession(FeedbackFormSession::shared()),
      clipboard_(clipboard) {
    // Only the shortcuts are loaded here; the card's lists and switches keep their defaults until
    // a refresh or a history change.
    dictationKey.set(dictationHotkeyBinding().binding);
    commandKey.set(commandHotkeyBinding().binding);
    polishBinding.set(polishHotkey().binding);
    historyObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(dictationHistoryDidChangeNotification),
        [alive = std::weak_ptr(alive_), this](const platform::Notification&) {
            // The token is checked when the reload runs, not when it is queued, because the object
            // may be destroyed in between. Locking it keeps only the flag alive, not the object,
            // so the check holds only on the main thread, where the object lives.
            auto reload = [alive, this] {
                if (alive.lock()) {
                    reloadHistory();
                }
            };
            // The published values are written on the main thread, so a notification from another
            // thread is queued there.
            if (platform::Thread::isMainThread()) {
                reload();
            } else {
                platform::DispatchQueue::main().async(std::move(reload));
            }
        });
}

// Work still scheduled must find nothing to do.
QuickPanelState::~QuickPanelState() {
    cancelFlyoutClose();
    cancelFlyoutAimWork();
}

// Every value is assigned, changed or not, in the order the card's sections depend on them.
void QuickPanelState::refresh() {
    // One reading serves both the meetings and the saved time, so a refresh that crosses midnight
    // does not mix two days.
    const auto now = platform::Clock::active().now();
    reloadHistory();
    cloudActions.set(CloudActionHistory::shared().items());
    clips.set(clipboard_.menuItems());
    layoutOn.set(LayoutSwitcher::shared().isEnabled());
    quickOn.set(QuickActions::isEnabled());
    polishBinding.set(polishHotkey().binding);
    pausedLeft.set(DictationPause::isPaused() ? DictationPause::remainingMinutes() : 0);
    refreshMeetings(now);
    dictationKey.set(dictationHotkeyBinding().binding);
    commandKey.set(commandHotkeyBinding().binding);
    // This reads the key stored just above, and the cloud replies below read commandOn in turn, so
    // these steps must keep their order.
    commandOn.set(commandKey.get().has_value());
    clipboardOn.set(ClipboardManager::isEnabled());
    meetingsOn.set(MeetingFeature::isEnabled());
    cloudRepliesOn.set(QuickMenuSections::cloudRepliesAvailable(CloudActionHistory::isEnabled(),
                                                                commandOn.get(), QuickActions::isEnabled(),
                                                                QuickActions::isCloudEnabled()));
    feedbackOn.set(FeedbackAvailability::isAvailable());
    dictationHolds.set(DictationInputMode::current() == DictationInputMode::hold);
    historySaving.set(DictationHistory::isEnabled());
    auto& defaults = platform::Defaults::standard();
    hiddenSections.set(QuickMenuSections::hiddenSections(defaults));
    awakeHours.set(keepAwakeFacts().hours);
    // A key that was never written counts as not dismissed, so the hint shows.
    shortcutHintVisible.set(!defaults.boolValue(shortcutHintDismissedKey).value_or(false));
    onboardingNeedsResume.set(quickPanelOnboarding().needsResume());
    updateVersion.set(UpdateCheck::availableVersion());
    // The closure keeps the date, not a finished string, so each evaluation reads the statistics
    // and the localized format anew.
    savedTime.set(InterfaceText::written([now] { return QuickPanelSavedTime::text(now); }));
    refreshKeepAwake();
}

// An observer told of one value may end the model: the steps after it then do nothing.
void QuickPanelState::reloadHistory() {
    // This copy lives on the stack and can still be asked after the object is gone, when alive_
    // itself could not be read.
    const std::weak_ptr<bool> alive = alive_;
    history.set(DictationHistory::items());
    if (alive.expired()) {
        return;
    }
    lastDictation.set(
        DictationHistory::firstPasteable(DictationHistory::snapshot(), DictationHistory::isEnabled()));
    if (alive.expired()) {
        return;
    }
    // The rest is worked out from the value just stored. No check follows, since nothing after
    // this last assignment touches the object.
    const auto& last = lastDictation.get();
    lastDictationRest.set(last ? DictationRemainder::rest(*last) : std::nullopt);
}

void QuickPanelState::refreshKeepAwake() {
    // One set of facts feeds the button, the switch and the hint, so the three agree. The hint's
    // closure holds its own copy and does not need this object.
    const auto facts = keepAwakeFacts();
    awakeMenuButton.set(facts.menuButton);
    awakeUsable.set(true);
    awakeOn.set(facts.lidClosed);
    awakeHint.set(InterfaceText::written([facts] { return awakeHintText(facts); }));
}

std::string QuickPanelState::awakeHintText(const KeepAwakeFacts& facts) {
    using Status = KeepAwakeFacts::Status;
    switch (facts.status) {
    case Status::unsupported:
        return Localization::string("quick.awake.unsupported", "macOS не даёт");
    case Status::noLid:
        return Localization::string("quick.awake.noLid", "нет крышки");
    case Status::armed:
        return facts.until > 0
                   ? Localization::format("quick.awake.until", "экран и процессы до %1$@",
                                          {TimeOfDay::text(platform::Date::fromUnix(facts.until))})
                   : Localization::string("quick.awake.noLimit", "экран и процессы без срока");
    case Status::orphan:
        return Localization::string("quick.awake.orphan", "⚠ без сторожа");
    case Status::enabledButOff:
        return Localization::string("quick.awake.failed", "не сработало");
    case Status::foreign:
        return Localization::string("quick.awake.foreign", "запрет не наш");
    case Status::needsSetup:
        return Localization::string("quick.awake.needsSetup", "пароль один раз");
    case Status::off:
        return "";
    }
    // Reached only by a value outside the enumeration. The switch has no default case, so a
    // compiler can warn when a new status is left out.
    return "";
}

QuickPanelReadiness QuickPanelState::effectiveReadiness() const {
    // The detailed readiness wins once it is known. Until then the plain flag decides, and false
    // reads as still checking, not as a failure.
    if (const auto& known = readiness.get()) {
        return *known;
    }
    return ready.get() ? QuickPanelReadiness::Kind::ready : QuickPanelReadiness::Kind::checking;
}

// Both steps are needed: the flag hides the card now, and the stored default keeps the next
// refresh, which reads the same key, from showing it again.
void QuickPanelState::dismissShortcutHint() {
    (void)platform::Defaults::standard().set(shortcutHintDismissedKey, true);
    shortcutHintVisible.set(false);
}

void QuickPanelState::refreshMeetings(platform::Date now) {
    const auto& capture = MeetingCapture::shared();
    const auto session = capture.session();
    // The folder name identifies the meeting in progress; without a session it stays empty and no
    // row can be live.
    const auto liveName = session ? std::optional(MeetingStore::Folder{session->folder()}.name())
                                  : std::optional<std::string>();
    const auto listed = quickMeetingCandidates(MeetingStore::folders(MeetingStore::rootPath()), liveName);
    // The count covers all listed meetings, while the rows stop at the limit: 60 listed meetings
    // give a count of 60 and 50 rows.
    if (listed.size() != meetings.get()) {
        meetings.set(listed.size());
    }
    std::vector<QuickMeetingItem> rows;
    for (std::size_t i = 0; i < listed.size() && i < meetingRowLimit; ++i) {
        const auto& [folder, meta] = listed[i];
        QuickMeetingItem::Facts facts;
        facts.transcribed = folder.hasTranscript();
        facts.hasAudio = folder.hasAudio();
        // A matching name is not enough: a session that is no longer recording leaves its row not
        // live.
        facts.live = liveName && *liveName == folder.name() && capture.isRecording();
        facts.busy = MeetingAfterStop::isPending(folder.url) ||
                     MeetingTranscriptionActivity::isTranscribing(folder.url);
        rows.push_back(QuickMeetingItem::make(folder, meta, facts, now));
    }
    if (rows != meetingRows.get()) {
        meetingRows.set(std::move(rows));
    }
    meetingRecording.set(capture.isRecording());
}

platform::Point QuickPanelState::aimPointer() const {
    // An installed function must answer in window coordinates already, as its point is returned
    // without flipping.
    if (flyoutAimPointer) {
        return flyoutAimPointer();
    }
    // The aim's rectangles are window frames, with the bottom-left origin.
    auto& desktop = platform::Desktop::current();
    return desktop.screens().flipped(desktop.inputEvents().mouseLocation());
}

double QuickPanelState::aimNow() const {
    return flyoutAimNow ? flyoutAimNow() : platform::Clock::active().uptime();
}

// The map is stored before the listener runs, so the listener reads the new geometry. An equal map
// causes no call, so repeated layout passes with the same result stay silent. The three setters
// share one callback, which is not told which map changed.
template <class Map> void QuickPanelState::storeReported(Map& stored, Map reported) {
    if (stored == reported) {
        return;
    }
    stored = std::move(reported);
    if (onSectionCapTops) {
        onSectionCapTops();
    }
}

void QuickPanelState::setSectionCapTops(std::map<FlyoutKind, double> tops) {
    storeReported(sectionCapTops_, std::move(tops));
}

void QuickPanelState::setTileFrames(std::map<FlyoutKind, platform::Rect> frames) {
    storeReported(tileFrames_, std::move(frames));
}

void QuickPanelState::setFlyoutAimTriggerFrames(std::map<FlyoutKind, std::vector<platform::Rect>> frames) {
    storeReported(flyoutAimTriggerFrames_, std::move(frames));
}

} // namespace marlet
