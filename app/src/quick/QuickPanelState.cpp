#include "quick/QuickPanelState.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/DictationHistoryNotification.hpp"
#include "dictation/DictationHistory.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/transcription/MeetingTranscriptionActivity.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Thread.hpp"

#include <utility>

namespace marlet {
namespace {

void quickPanelRunOnMainAfter(std::shared_ptr<platform::WorkItem> item, double delay) {
    platform::DispatchQueue::main().asyncAfter(delay, item);
}

} // namespace

QuickPanelState::QuickPanelState(ClipboardManager& clipboard)
    : flyoutCloseScheduler(quickPanelRunOnMainAfter), flyoutAimScheduler(quickPanelRunOnMainAfter),
      feedbackSession(FeedbackFormSession::shared()), clipboard_(clipboard) {
    historyObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(dictationHistoryDidChangeNotification),
        [alive = std::weak_ptr(alive_), this](const platform::Notification&) {
            auto reload = [alive, this] {
                if (alive.lock()) {
                    reloadHistory();
                }
            };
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

void QuickPanelState::refresh() {
    reloadHistory();
    clips.set(clipboard_.menuItems());
    refreshMeetings(platform::Clock::active().now());
    shortcutHintVisible.set(
        !platform::Defaults::standard().boolValue(shortcutHintDismissedKey).value_or(false));
}

void QuickPanelState::reloadHistory() {
    history.set(DictationHistory::items());
    lastDictation.set(
        DictationHistory::firstPasteable(DictationHistory::snapshot(), DictationHistory::isEnabled()));
}

QuickPanelReadiness QuickPanelState::effectiveReadiness() const {
    if (const auto& known = readiness.get()) {
        return *known;
    }
    return ready.get() ? QuickPanelReadiness::Kind::ready : QuickPanelReadiness::Kind::checking;
}

void QuickPanelState::dismissShortcutHint() {
    (void)platform::Defaults::standard().set(shortcutHintDismissedKey, true);
    shortcutHintVisible.set(false);
}

void QuickPanelState::refreshMeetings(platform::Date now) {
    const auto& capture = MeetingCapture::shared();
    const auto session = capture.session();
    const auto liveName = session ? std::optional(MeetingStore::Folder{session->folder()}.name())
                                  : std::optional<std::string>();
    const auto listed = quickMeetingCandidates(MeetingStore::folders(MeetingStore::rootPath()), liveName);
    if (listed.size() != meetings.get()) {
        meetings.set(listed.size());
    }
    std::vector<QuickMeetingItem> rows;
    for (std::size_t i = 0; i < listed.size() && i < meetingRowLimit; ++i) {
        const auto& [folder, meta] = listed[i];
        QuickMeetingItem::Facts facts;
        facts.transcribed = folder.hasTranscript();
        facts.hasAudio = folder.hasAudio();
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
