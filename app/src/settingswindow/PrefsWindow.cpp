/*
 * Makes the settings window on demand, brings it to the front with a freshly filled model and
 * keeps parts of that model current afterwards. A showing chooses the page, makes the window if
 * there is none, attaches the observers, fills the model, and then sizes, places and activates.
 * Changes in other subsystems arrive as notifications, which refresh single values or, for the
 * statistics, raise a counter after a delay. Callbacks that go through the main queue check a weak
 * lifetime first, because they can run after the controller is gone.
 */
#include "settingswindow/PrefsWindow.hpp"

#include "account/MarletSupabaseAccount.hpp"
#include "account/MarletSupabaseConfiguration.hpp"
#include "audio/MicInputLevel.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/DockPresence.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "models/UpdateCheck.hpp"
#include "models/Updater.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settings/models/DictationModelChoicePanel.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4RootReactions.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet {

// The clipboard manager and the layout switcher are looked up now, while the lambdas look up their
// objects at each call; the account thus follows the configuration current at that moment. The
// models entry is not named here and so takes its own default.
PrefsWindow::Services PrefsWindow::Services::live() {
    return {
        .clipboard = &ClipboardManager::shared(),
        .layoutSwitcher = &LayoutSwitcher::shared(),
        .account = [] { return MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current()); },
        .applyMicInputLevel = [] { MicInputLevel::raiseIfNeeded(MicInputLevel::Trigger::settings); },
        .storageSources = liveStorageSources,
        .checkCodexStatus = CodexLogin::checkStatus,
        .startCodexLogin = CodexLogin::login,
        .codexLogout = CodexLogin::logout,
        .dismissModelQuestion = [] { DictationModelChoicePanel::shared().dismiss(); },
        .endShortcutRecording = [] { V4ShortcutRecorderFocus::shared().stop(); },
        .meetingRecording = [] { return MeetingCapture::shared().isRecording(); },
        .offerMeetingModel =
            [](const InterfaceText& reason) { return MeetingModelWindow::shared().offerForMeetings(reason); },
        .toggleMeetingRecording = MeetingHotkey::toggleRecording,
        .showMeetingsWindow = [] { MeetingsWindow::shared().show(); },
        .refreshQuickPanelKeepAwake = [] { QuickPanelController::shared().refreshKeepAwake(); },
        .updaterRunning = [] { return Updater::shared().isRunning(); },
        .updaterCheckNow = [] { Updater::shared().checkForUpdates(); },
        .applyUpdaterSchedule = [] { Updater::shared().applyAutomaticChecks(); },
        .checkVersionNow =
            [](std::function<void(bool)> done) { UpdateCheck::shared().check(std::move(done)); },
        .deleteAccount =
            [](AccountDeletion::Completion done) {
                AccountDeletion::shared().deleteAccount(std::move(done));
            },
    };
}

PrefsWindow& PrefsWindow::shared() {
    // The instance belongs to the current platform object, not to a static variable here.
    return platform::Platform::current().shared<PrefsWindow>();
}

PrefsWindow::PrefsWindow(Services services)
    : services_(std::move(services)), codexLoginGeneration_(platform::Crypto::uuidString()) {
    // Whatever changed the language (this window or the tour), the texts the window's model holds
    // follow; a window not made yet reads them all as it is shown.
    languageObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(AppLanguage::changedNotification), [this](const platform::Notification&) {
            if (host_) {
                refreshHeldTexts();
            }
        });
}

PrefsWindow::~PrefsWindow() {
    // The window's views hold subscriptions to the page state's signals: they go before the state.
    host_.reset();
}

void PrefsWindow::show(std::optional<V4Page> page) {
    // Read before anything below touches the window, since the answer is needed again once the
    // content has been sized.
    const bool minimised = host_ && host_->window().isMiniaturized();
    // True when the window keeps the page it had. For a window minimised on the statistics page,
    // asking for no page or for home brings statistics back, while asking for words opens words.
    bool keep = false;
    if (!page) {
        keep = host_ && minimised;
        page = V4Page::home;
    } else {
        keep = minimised && *page == V4Page::home;
    }
    if (!keep) {
        v4State_.open(*page);
    }
    // Worked out before makeWindow, after which host_ is set and a first showing could not be told
    // by it. A window already visible, or one that keeps its page, stays where it is.
    const bool place = !(host_ && host_->window().isVisible()) && !keep;
    if (!host_) {
        makeWindow();
    }
    // The observers come before the fill, so a change that falls between the two steps is not
    // missed.
    installModelObservers();
    reloadState();
    // Assigned at each showing, in place of the callback set before. The manager is an object of
    // its own, so the callback holds the controller weakly.
    services_.clipboard->onChange = [this, alive = lifetime()] {
        if (alive.lock()) {
            state_.clipboardItems.set(services_.clipboard->items());
        }
    };
    // Sizing follows the fill and comes before placing, so the position is worked out for the size
    // the window will have.
    fitToContent();
    if (place) {
        placeWindow();
    }
    platform::Window& window = host_->window();
    if (minimised) {
        window.deminiaturize();
    }
    // The title bar is synchronised after a minimised window has been restored, because this step
    // measures the window itself.
    syncTitleChrome();
    window.makeKeyAndOrderFront();
    DockPresence::showIcon();
    platform::Desktop::current().application().activate();
    // Asked again after the activation, since a window takes the keyboard focus only in the active
    // app.
    window.makeKeyAndOrderFront();
}

// This runs at each showing, so each token is tested before its observer is added; without the
// tests one change would be handled several times.
void PrefsWindow::installModelObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Passed to the three observers below so that their handlers run on the main queue, where the
    // model has to be written, whichever thread posts.
    auto* main = &platform::DispatchQueue::main();
    if (!wordExclusionsObserver_) {
        wordExclusionsObserver_ = center.observe(
            std::string(LayoutSwitcher::wordExclusionsDidChange),
            [this, alive = lifetime()](const platform::Notification&) {
                if (alive.lock()) {
                    refreshWordCount();
                }
            },
            nullptr, main);
    }
    (void)MonthlyStats::ensureTrackingStarted();
    if (!micInputLevelObserver_) {
        micInputLevelObserver_ = center.observe(
            std::string(MicInputLevel::supportDidChangeNotification),
            [this, alive = lifetime()](const platform::Notification&) {
                if (alive.lock()) {
                    // The notification says only that something changed; the present value is
                    // asked of the owner.
                    state_.micInputLevelAdjustable.set(MicInputLevel::adjustable());
                }
            },
            nullptr, main);
    }
    if (!monthlyStatsObserver_) {
        monthlyStatsObserver_ = center.observe(
            std::string(MonthlyStats::didChangeNotification),
            [this, alive = lifetime()](const platform::Notification&) {
                if (alive.lock()) {
                    scheduleStatsRefresh();
                }
            },
            nullptr, main);
    }
}

void PrefsWindow::openClipboardHistory() {
    // The tab is chosen before the showing, so the history page comes up on the clipboard list and
    // does not switch to it afterwards.
    v4State_.historyTab.set("clipboard");
    show(V4Page::history);
}

void PrefsWindow::openLearnedCorrections() {
    v4State_.revealCorrections.set(true);
    show(V4Page::words);
}

void PrefsWindow::openStatistics() {
    (void)MonthlyStats::ensureTrackingStarted();
    // The month is moved first, so the page does not open on an earlier month the person had
    // browsed to.
    state_.showStatsMonth(platform::Clock::active().now());
    show(V4Page::stats);
}

bool PrefsWindow::isVisible() const {
    return host_ && host_->window().isVisible();
}

void PrefsWindow::bringToFront() {
    // The app is activated even when no window has been made yet; this does not make one.
    platform::Desktop::current().application().activate();
    if (host_) {
        host_->window().makeKeyAndOrderFront();
    }
}

bool PrefsWindow::isMeterVisible() const {
    if (!host_) {
        return false;
    }
    const platform::Window& window = host_->window();
    // The state keeps its page while the window is closed or covered, so the page alone does not
    // tell that the meter can be seen.
    return window.isVisible() && !window.isMiniaturized() && window.isOcclusionVisible() &&
           window.isOnActiveSpace() && !platform::Desktop::current().application().isHidden() &&
           v4State_.page() == V4Page::dictation;
}

void PrefsWindow::scheduleStatsRefresh() {
    // One pending refresh covers the changes that arrive while it waits, and they do not extend
    // the wait: changes at 0, 0.5 and 1.9 seconds give a single rebuild at about 2 seconds.
    if (!isVisible() || statsRefreshPending_) {
        return;
    }
    statsRefreshPending_ = true;
    platform::DispatchQueue::main().asyncAfter(statsRefreshDelay, [this, alive = lifetime()] {
        if (!alive.lock()) {
            return;
        }
        // Cleared before the visibility test; otherwise a window closed during the wait would
        // leave the flag set and block the refreshes of later showings.
        statsRefreshPending_ = false;
        if (isVisible()) {
            // Only the counter rises, so the person stays on the month being viewed, unlike
            // openStatistics, which returns to the current one.
            state_.statsRevision.modify([](std::int64_t& revision) { ++revision; });
        }
    });
}

} // namespace marlet
