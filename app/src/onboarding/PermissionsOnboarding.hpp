#pragma once

#include "dictation/ModelChoice.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "models/DictationProvisioning.hpp"
#include "onboarding/OnboardingMagicExperiment.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/PermissionsStatus.hpp"
#include "onboarding/cinematic/OnboardingCinematicTransition.hpp"
#include "onboarding/magic/MagicOnboarding.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/desktop/Application.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class DropPresence;
class FirstRunVoiceModel;
class OnboardingDictationTrial;

// The first-run tour: whether a launch runs it in full, for the permissions only or not at all, its
// window and the state its views read, the permission requests, the dictation key while it runs, the
// welcome screen's demonstration, the magic prelude and the finale, and the end that returns the app
// to the menu bar. Every timer, monitor and closure it hands out holds it weakly. Main thread.
class PermissionsOnboarding {
public:
    // What the tour asks of the areas around it; the shell wires the live ones
    // (shell/OnboardingEffects.cpp).
    struct Effects {
        // The input tap: early capture disarmed while a tour runs; its taps down for a permission.
        std::function<void()> syncEarlyCaptureKeys;
        std::function<void()> removeEventTaps;
        // The quick panel: quiet over the presence, back to normal, opened to offer the resume.
        std::function<void()> beginMagicWelcome;
        std::function<void()> refreshMagicWelcomeZones;
        std::function<void()> openQuickPanel;
        std::function<DropPresence&()> drop;
        std::function<void()> applyPresence;
        // The accessibility tracker may now relaunch the app for a grant it held back.
        std::function<void()> tourFinished;
        std::function<void()> warmUpRecorder;
        std::function<OnboardingDictationTrial&()> trial;
        // The first-run defaults of the owners with one shared instance.
        std::function<void(bool)> setLayoutCorrection;
        std::function<void(bool)> setClipboardHistory;
        // The download question, modal: true to download now; none when the app quits meanwhile.
        std::function<std::optional<bool>()> askDownloadConsent;
        // What a model lacks on this Mac, and whether it serves now.
        std::function<DictationProvisioning::Need(const ModelChoice&)> need;
        std::function<bool(const ModelChoice&)> usable;

        static Effects live();
    };

    static constexpr double watchInterval = 1.0;
    static constexpr double voiceDemoTick = 1.0 / 30;
    static constexpr double voiceDemoTolerance = 1.0 / 120;
    static constexpr std::uint64_t earlyPressMask = 5120; // key down and flags changed
    static constexpr std::string_view windowIdentifier = "onboarding";

    static PermissionsOnboarding& shared();
    PermissionsOnboarding(); // the live effects, the shared model, experiment and trial
    PermissionsOnboarding(Effects effects, FirstRunVoiceModel& model, OnboardingMagicExperiment& experiment);
    ~PermissionsOnboarding();
    PermissionsOnboarding(const PermissionsOnboarding&) = delete;
    PermissionsOnboarding& operator=(const PermissionsOnboarding&) = delete;

    // What the first run's model still lacks on this Mac. Reads the disk and the settings.
    static DictationProvisioning::Need voiceModelReady(const ModelChoice& model);

    // Launch, preview, restart.
    void decideLaunch();
    void launchModelCheck();
    void restartTour();
    void resume();
    void present();
    void showWindow();
    void finish();
    // False, doing nothing, while no tour is active.
    bool reopen();

    bool isPresenting() const;
    bool isKeyWindowActive() const;
    bool activeFlow() const { return activeFlow_; }
    bool canResume() const;
    bool isModelPreparationPending() const;
    bool isPreviewing() const { return previewing_; }
    bool isFullFirstRun() const { return fullFirstRun_; }
    void refreshLayoutAvailability();
    void handleInactive();

    // The window and its actions.
    const std::shared_ptr<platform::ui::HostingWindow>& window() const { return window_; }
    const OnboardingActions& actions() const { return actions_; }
    OnboardingViewport viewport() const { return viewport_; }

    // Permissions.
    void requestMicrophone();
    void requestAccessibility();
    // On whatever thread the system answers.
    void microphoneRequestFinished(bool granted);
    void accessibilityGranted(PermissionsStatus::Handoff handoff);
    void closeWhenPermissionsGranted();
    // A System Settings privacy page by its anchor ("Privacy_Microphone"); nothing for another one.
    static void openPrivacySettings(std::string_view anchor);

    // The dictation key while the tour runs.
    bool holdsEventTap() const;
    void handlePracticeKey(bool tapLive);
    bool handleDictationPress(bool command, const std::optional<ShortcutBinding>& key);
    bool handleEarlyPress();
    void inspectEarlyPress(const platform::Event& event);
    void showReadyScreen();
    void armTapSilenceWatch();

    // The welcome screen's demonstration.
    bool canPlayVoiceDemo() const;
    void refreshWelcomeDemo();
    void startVoiceDemo();
    void restartVoiceDemoTimeline();
    void stopVoiceDemo(bool restorePanel);

    // The magic prelude and the finale.
    void startMagic();
    void showTourAfterMagic();
    void playFinale();
    const std::shared_ptr<MagicOnboarding>& magic() const { return magic_; }
    const std::shared_ptr<OnboardingCinematicTransition>& cinematicDissolve() const {
        return cinematicDissolve_;
    }

    OnboardingState& state() { return state_; }
    PermissionsStatus& status() { return status_; }

private:
    // A closure that does nothing once the controller is gone.
    template <typename F> auto weakly(F body) {
        return [alive = std::weak_ptr<bool>(alive_), this, body](auto&&... args) {
            if (alive.lock()) {
                body(*this, std::forward<decltype(args)>(args)...);
            }
        };
    }

    // As the log lines write a Boolean.
    static const char* boolText(bool value);
    void beginFlow(std::optional<bool> fullFirstRun);
    void makeWindow();
    void buildActions();
    void next();
    void back();
    void pickDictationKey(const ShortcutBinding& binding);
    void pickLanguage(const std::string& code);
    void retryModel();
    void close();
    void minimize();
    void observeWindow();
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowWillClose();
    void voiceDemoTickFired();
    void applyFirstRunDefaults();
    bool downloadDeferred() const;
    bool magicRunning() const;
    bool windowVisible() const;
    bool windowKey() const;
    bool appActive() const;
    void setDockIcon(bool visible);
    void bringWindowForward();
    void logWindowVisibility();
    void recordExperimentOutcome(std::optional<OnboardingMagicExperiment::Outcome> outcome);

    Effects effects_;
    FirstRunVoiceModel& model_;
    OnboardingMagicExperiment& experiment_;
    std::shared_ptr<platform::ui::HostingWindow> window_;
    std::shared_ptr<platform::Timer> timer_;
    PermissionsStatus status_;
    OnboardingState state_;
    bool fullFirstRun_ = false;
    bool activeFlow_ = false;
    std::shared_ptr<MagicOnboarding> magic_ = std::make_shared<MagicOnboarding>();
    std::shared_ptr<OnboardingCinematicTransition> cinematicDissolve_ =
        std::make_shared<OnboardingCinematicTransition>();
    bool magicPresenceRevealed_ = false;
    std::shared_ptr<platform::WorkItem> finaleDismissWorkItem_;
    std::shared_ptr<platform::Timer> voiceDemoTimer_;
    double voiceDemoStartedAt_ = 0;
    std::string voiceDemoFullText_;
    std::vector<double> voiceDemoRevealTimes_;
    bool voiceDemoSuppressesPanel_ = false;
    bool voiceDemoUsesDrop_ = false;
    bool voiceDemoPresenceShown_ = false;
    bool previewing_ = false;
    std::shared_ptr<platform::WorkItem> tapSilenceWatch_;
    std::optional<platform::Application::MonitorToken> earlyPressMonitor_;
    OnboardingActions actions_;
    OnboardingViewport viewport_;
    std::vector<platform::NotificationCenter::Token> windowObservers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
