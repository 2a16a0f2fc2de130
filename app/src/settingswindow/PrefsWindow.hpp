#pragma once

#include "account/AccountDeletion.hpp"
#include "account/MarletSupabaseAccountError.hpp"
#include "ai/CodexLogin.hpp"
#include "common/InterfaceText.hpp"
#include "design/MarletDialogSpecification.hpp"
#include "dictation/ModelChoice.hpp"
#include "layout/LayoutAppMode.hpp"
#include "layout/LayoutWordExclusionOutcome.hpp"
#include "models/Downloader.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/NativePilotModelInstaller.hpp"
#include "models/RecognitionStorage.hpp"
#include "platform/desktop/WindowChrome.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "settings/V4Page.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/home/V4HomeControlling.hpp"
#include "stayawake/StayAwake.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

class ClipboardManager;
class LayoutSwitcher;
class MarletSupabaseAccount;
class V4Local;
class V4RootReactions;

namespace platform {
class Process;
class Timer;
class Window;
namespace ui {
class HostingWindow;
}
} // namespace platform

// The settings window's controller: it owns the window (made on the first showing and kept for the
// life of the process, its views let go while it is closed), the settings model, the window's
// interface state and what its root keeps while the views are gone; it fills the model from
// every owner on each showing and carries the person's changes back to the owners. Late results
// (storage listings, Codex checks) carry a generation and change nothing once it has moved on.
// Main thread.
class PrefsWindow : public V4HomeControlling {
public:
    static constexpr platform::ui::Size windowSize = V4State::windowSize;
    static constexpr std::string_view toolbarIdentifier = "settings-title-strip";
    // The window's title bar: close and miniaturise buttons over a transparent, untitled strip.
    static platform::WindowChrome chrome();
    static constexpr double statsRefreshDelay = 2.0;
    static constexpr double codexCheckTimeout = 5.0;
    static constexpr std::string_view codexPageAddress = "https://openai.com/codex/";
    static constexpr std::string_view applicationBundleType = "com.apple.application-bundle";
    static constexpr double languageNoticeSeconds = 6.0;
    static constexpr double modelStartInterval = 1.5;
    static constexpr double modelStartLimit = 35.0;
    // Posted when the selected speech model or the models on disk changed, for the status menu's
    // model line.
    static constexpr std::string_view modelMenuNeedsUpdate = "MarletSettingsModelMenuNeedsUpdate";

    // A question before the dictation model changes: its texts and its two answers.
    struct ModelQuestion {
        InterfaceText title;
        std::vector<InterfaceText> lines;
        InterfaceText primary;
        InterfaceText secondary;
        std::function<void()> accept;
        std::function<void()> decline;
    };
    // A catalogue model's transfer: what the downloader is handed and the callbacks it calls.
    struct ModelDownload {
        std::string url;
        std::filesystem::path destination;
        std::optional<std::string> sha256;
        std::int64_t minimumBytes = Downloader::defaultMinimumBytes;
        Downloader::Progress progress;
        std::function<void()> verifying;
        Downloader::Done done;
    };
    // What the model actions ask of the recognition services, the model panels and the installers;
    // the shared ones by default.
    struct ModelServices {
        std::function<bool(const ModelChoice&)> isUsable;
        std::function<bool(const ModelChoice&)> isInstalled;
        std::function<bool(const ModelChoice&)> isDownloaded;
        std::function<std::filesystem::path()> modelsDir;
        std::function<std::filesystem::path(const ModelChoice&)> modelFile;
        std::function<void(const ModelChoice&)> start;
        std::function<void(std::function<void(bool)>)> checkSelectedReady;
        // The Parakeet library is open, so a Parakeet model can serve in process.
        std::function<bool()> sherpaRuntimeLoaded;
        // Over the settings window when it shows (`anchor`), replacing any question shown.
        std::function<void(ModelQuestion, std::shared_ptr<platform::Window> anchor)> ask;
        // The download offer window over the settings window for the speech language `language` (its
        // code); `onReady` when the model arrived.
        std::function<void(const std::string& language, const InterfaceText& text,
                           std::shared_ptr<platform::Window> anchor, std::function<void()> onReady)>
            offerDownload;
        // Starts the transfer and answers what keeps it running.
        std::function<std::shared_ptr<Downloader>(ModelDownload)> download;
        // Unpacks and checks an archive into its folder; the error text for the person, or none.
        std::function<std::optional<std::string>(const std::filesystem::path& archive,
                                                 const std::filesystem::path& folder, const ModelChoice&)>
            installArchive;
        // Modal over the settings window.
        std::function<void(const MarletDialogSpecification&, std::shared_ptr<platform::Window> over)> notice;
        std::function<NativePilotAssetReadiness()> streamingReadiness;
        std::function<bool()> streamingInstallRunning;
        std::function<void(Downloader::Progress, NativePilotModelInstaller::Completion)>
            installStreamingModel;
        // Starts the live-typing worker when live typing may run now, else shuts it down.
        std::function<void()> launchWorker;
        std::function<void(std::vector<std::string> files)> revealFiles;

        static ModelServices live();
    };

    // What the controller asks of the owners that are objects of their own; the shared ones by default.
    struct Services {
        ClipboardManager* clipboard = nullptr;
        LayoutSwitcher* layoutSwitcher = nullptr;
        // The account of the current configuration; none when the account service is not configured.
        std::function<std::shared_ptr<MarletSupabaseAccount>()> account;
        // The microphone input level is examined (and raised when on) again.
        std::function<void()> applyMicInputLevel;
        // What the storage listing reads of the recognition services.
        std::function<RecognitionStorage::Sources()> storageSources;
        std::function<void(double timeout, CodexLogin::StateCompletion)> checkCodexStatus;
        // The Codex sign-in child (none when it could not start, its end told already) and the sign-out.
        std::function<std::shared_ptr<platform::Process>(std::function<void(bool)>)> startCodexLogin;
        std::function<void(std::function<void()>)> codexLogout;
        // Closing: the model question panel and a shortcut recorder that waits for keys.
        std::function<void()> dismissModelQuestion;
        std::function<void()> endShortcutRecording;
        // The meetings: whether one records, the model offer (true when shown), the recording's
        // start or stop, and the meetings window.
        std::function<bool()> meetingRecording;
        std::function<bool(const InterfaceText& reason)> offerMeetingModel;
        std::function<void()> toggleMeetingRecording;
        std::function<void()> showMeetingsWindow;
        // An open quick panel shows the keep-awake button as stored.
        std::function<void()> refreshQuickPanelKeepAwake;
        // The application updater: whether it runs, its check, and its schedule taking the settings.
        std::function<bool()> updaterRunning;
        std::function<void()> updaterCheckNow;
        std::function<void()> applyUpdaterSchedule;
        // The own version check, whose completion tells whether a version was read.
        std::function<void(std::function<void(bool)>)> checkVersionNow;
        ModelServices models = ModelServices::live();
        // The account's deletion on the server, then on this Mac.
        std::function<void(AccountDeletion::Completion)> deleteAccount;

        static Services live();
    };

    static PrefsWindow& shared();
    explicit PrefsWindow(Services services = Services::live());
    ~PrefsWindow() override;
    PrefsWindow(const PrefsWindow&) = delete;
    PrefsWindow& operator=(const PrefsWindow&) = delete;

    PrefsState& state() { return state_; }
    V4State& v4State() { return v4State_; }
    // None before the first showing or drawing ahead.
    const std::shared_ptr<platform::ui::HostingWindow>& host() const { return host_; }

    // Shows the window, made the first time: on `page`, else on home, except that a minimised window
    // comes back on the page it had (also when home is asked for).
    void show(std::optional<V4Page> page = std::nullopt);
    // Once the app is idle after its launch (`aheadAfterLaunch` seconds after this is asked), the
    // window is made on its first page, hidden, with the model read from the owners, and drawn ahead
    // as a hidden window is (HostingWindow::drawAheadHidden), so that its first show takes what was
    // drawn; unless it shows within `aheadHeld` seconds after, what it drew is let go, its views too,
    // and the drawing memory goes back; the fonts and the text machinery it loaded stay for the
    // process (FontLibrary), as after any first drawing of text.
    static constexpr double aheadAfterLaunch = 10;
    static constexpr double aheadHeld = 20;
    void drawAheadAfterLaunch();
    // The same now; nothing while the window is on screen or miniaturised.
    void drawAheadHidden();
    // The history page on its clipboard list.
    void openClipboardHistory();
    // The Dictionary page with the learned corrections revealed.
    void openLearnedCorrections();
    // The statistics page at the current month, rebuilt.
    void openStatistics();

    bool isVisible() const;
    // Activates the app ignoring other apps and brings the window front and key.
    void bringToFront();
    // The microphone meter may run: the window visible, not miniaturised, not covered, on the active
    // Space, the app not hidden, and the Dictation page shown.
    bool isMeterVisible() const;

    // The model fills from every owner, in its fixed order (readState), then the microphone's input
    // level is examined again and the models' storage and the Codex sign-in are asked anew; and the
    // groups that actions refresh alone.
    void reloadState();
    // The model filled from every owner, with nothing asked or changed of them.
    void readState();
    void refreshShortcuts();
    void refreshFeatureStates();
    void refreshLayoutExclusions();
    void refreshWordCount();
    void refreshStayAwake();
    InterfaceText nativePilotStatusText() const;
    // The texts the model holds as words, made again in the interface language now in effect from
    // what stands (the word count, the streaming model's status, keep-awake's status, the stored
    // models' rows); the outcome and failure lines of past actions are held as what makes them and
    // read anew by themselves. A running download's line is made again at its next step.
    void refreshHeldTexts();
    // Lists the stored models and recordings in the background, one listing at a time.
    void refreshModelStorage();
    // The account summary in the interface state, assigned only when it changed; a stored sign-in
    // marks the model signed in and ends the sign-in sheet.
    void refreshAccount();
    // Whether a sign-in is stored, and its e-mail address.
    V4AccountInfo accountSummary() const;
    // The summary alone, assigned only when it changed.
    void refreshAccountInfo();

    // The account: the sign-in sheet's button (the account dialog when already signed in), and the
    // account page's sign-out and deletion, each asked over the window first. Their completions
    // arrive on the main queue and do nothing once the controller is gone.
    using AccountOutcome = std::expected<void, MarletSupabaseAccountError>;
    void signIn();
    void signOut();
    void deleteAccount();
    void signOutFinished(const AccountOutcome& result);
    void deleteAccountFinished(const std::optional<InterfaceText>& message);
    void signedOutFromDialog(const AccountOutcome& result);
    void signInFinished(const AccountOutcome& result);
    static MarletDialogSpecification accountDialog(const std::optional<std::string>& email);
    static MarletDialogSpecification signOutDialog(const std::optional<std::string>& email);
    static MarletDialogSpecification deleteAccountDialog(const std::optional<std::string>& email);

    // What the settings write about the person: recognised text in the log, the log shown in the
    // file viewer, the monthly statistics collected or deleted after a question.
    void toggleLogUserText();
    void revealLog();
    void toggleStatsCollection();
    void deleteStats();
    static MarletDialogSpecification statsDeleteDialog();
    // The chosen answer of a modal question over the window.
    std::string runOverWindow(const MarletDialogSpecification& dialog);

    // The Codex sign-in state, checked unless a sign-in runs; a later check or a cancel drops the
    // answer of an earlier one.
    void checkCodexLogin(bool interactive);
    void cancelCodexLogin();
    // The cloud route is refused while the managed service is not ready; the personal one checks the
    // sign-in and signs in when the person is signed out or signed in with an API key.
    void setCommandRoute(bool personal);
    // Nothing while a sign-in runs; its end checks again.
    void startCodexLogin();
    void signOutChatGPT();
    void openCodexPage();

    // Layout exceptions: words (refused ones stay in the input, explained by the outcome line) and
    // the apps' modes.
    void addWordExclusion();
    void removeWordExclusion(const std::string& word);
    void excludeApp(const std::string& bundleID);
    void includeApp(const std::string& bundleID);
    void setAppLayoutMode(const std::string& bundleID, LayoutAppMode mode);
    // An open panel on the window for one application bundle; the chosen app is excluded.
    void chooseExcludedApp();
    // What stays in the input: every word not taken, but for the built-in ones.
    static std::vector<std::string> refusedWords(const std::vector<LayoutWordExclusionOutcome>& outcomes);
    // The one line that explains the most important refusal; empty when nothing needs it.
    static InterfaceText wordExclusionMessage(const std::vector<LayoutWordExclusionOutcome>& outcomes);

    // Shortcuts and devices: each writes its owner and shows what the owner holds afterwards.
    void setDictationShortcut(const ShortcutBinding& binding) override;
    void setCommandShortcut(const ShortcutBinding& binding) override;
    void clearCommandShortcut() override;
    void setPolishShortcut(const std::optional<ShortcutBinding>& binding) override;
    void applyShortcut(const ShortcutBinding& binding, void (*store)(const ShortcutBinding&));
    void toggleAutostart();
    void toggleAudioDucking();
    void toggleMicInputLevel();
    void setMicInputLevelTarget(int percent);
    // Asks over the window first; only "delete" forgets.
    void forgetAllLearnedRules();

    // Feature switches and choices.
    void setCommandShortcutEnabled() override;
    void toggleLayoutSwitcher() override;
    void togglePolish() override;
    void toggleSelectionActions() override;
    void toggleMeetings() override;
    void toggleClipboardHistory() override;
    void toggleCloudActions();
    void toggleScreenReplyAutoInsert();
    void togglePolishSentenceCapitals();
    void toggleCrashDiagnostics();
    void setSignature(const std::string& text);
    void setSignatureEnabled(bool on);
    void setPresenceStyle(PresenceStyle style);
    void setQuickMenuStyle(QuickMenuStyle style);
    void toggleQuickMenuSection(QuickPanelState::FlyoutKind section);
    void setAppearance(AppAppearance value);
    void setOrbStyle(AppOrbStyle value);
    // A stored choice or "system"; a change applies the texts at once and asks for a restart.
    void setInterfaceLanguage(const std::string& code);

    // Keeping the Mac awake.
    void toggleStayAwake();
    void setStayAwakeHours(int hours);
    void setStayAwakeBatteryFloor(int percent);
    void setStayAwakeKeepDisplay(bool on);
    void toggleStayAwakeMenuButton();
    void rearmStayAwake();
    void releaseOrphanedStayAwake();
    void stayAwakeArmed(const StayAwake::ArmResult& result);

    // Updates.
    void toggleUpdateCheckAutomatic();
    void toggleUpdateChannel();
    void checkForUpdates();
    void updateCheckFinished(bool ok);
    // The updater's window with the release notes, else the download page on the website.
    void downloadUpdate();

    // Meetings, history and the clipboard list.
    void toggleMeetingNotesCloud();
    void toggleMeetingPolish();
    void setMeetingAudioDays(std::int64_t days);
    void openMeetingsWindow();
    bool isMeetingRecording() const { return services_.meetingRecording(); }
    void toggleMeetingRecording();
    void toggleCommandHistory();
    void toggleDictationHistory();
    void clearClipboardHistory();
    void togglePinnedClip(const std::string& id);
    void removeClip(const std::string& id);

    // Live typing and the streaming model.
    void setNativePilotOn(bool on);
    void setNativePilotEngine(const std::string& raw);
    void installStreamingModel(bool switchOnWhenDone);
    void streamingModelProgress(std::int64_t received, std::int64_t expected, double fraction);
    void streamingModelDownloaded(const std::optional<InterfaceText>& failure, bool switchOnWhenDone);

    // The speech language and the dictation model.
    void confirmModelForLanguage(const std::string& code);
    void setModelAutomatic();
    void chooseModel(const std::string& id, bool fromManager);
    void switchModelAutomatically(const std::string& id, const std::string& language);
    void showRecognisedByItselfNotice(const std::string& code);
    bool modelIsInstalled(const ModelChoice& model) const;
    void logRecognitionLanguage(const std::string& code) const;
    std::int64_t automaticOfferPick() const { return automaticOfferPick_; }

    // Catalogue downloads and the watch until a freshly selected model answers.
    void downloadModel(const ModelChoice& model);
    void watchModelStart(const ModelChoice& model);
    void modelDownloadProgress(std::int64_t received, std::int64_t expected, double fraction,
                               const std::string& title);
    void modelDownloadVerifying();

    // Stored models, recordings and the dictionary texts.
    void deleteStoredModel(const std::string& id);
    void revealSavedAudio(bool temporary);
    void saveVocabulary();
    void savePersonalDictionary();
    void saveReplacements();

    // A coalesced rebuild of the statistics page two seconds after a change, while the window shows.
    void scheduleStatsRefresh();

    // The window's delegate.
    void windowWillClose();
    void windowDidDeminiaturize();

    // Steps of a showing, measured on the window itself.
    void fitToContent();
    void placeWindow();
    void syncTitleChrome();

    const std::string& codexLoginGeneration() const { return codexLoginGeneration_; }
    std::int64_t storageGeneration() const { return storageGeneration_; }

private:
    static RecognitionStorage::Sources liveStorageSources();
    static std::optional<ModelChoice> catalogueEntry(std::string_view id);
    void makeWindow();
    void installModelObservers();
    void installMeterObservers(platform::Window& window);
    void codexLoginChecked(CodexLoginState state, const std::string& generation, bool interactive);
    void codexLoginEnded(const std::string& generation);
    void storageMeasured(std::int64_t generation, std::vector<RecognitionStorage::Item> items,
                         RecognitionStorage::AudioUsage usage);
    // The answers of the model questions, each acting only while its pick is the current one.
    void modelSwitchAccepted(std::int64_t pick, bool automatic, const std::string& id,
                             const std::string& code);
    void modelSwitchDeclined(std::int64_t pick, const std::string& mode, const std::string& code,
                             const std::string& id);
    void offeredModelArrived(std::int64_t pick, const std::string& mode, const std::string& id,
                             bool automatic, const std::string& code);
    void returnAccepted(std::int64_t pick, const std::string& id, const std::string& code);
    void returnDeclined(std::int64_t pick, const std::string& code, const std::string& id);
    void clearLanguageNotice(std::int64_t pick, const InterfaceText& notice);
    // A new question supersedes any open one and every answer still on its way.
    void beginModelDecision();
    void modelDownloadDone(bool ok, const std::optional<DownloadFailure>& failure,
                           const std::filesystem::path& file, const ModelChoice& model, bool archive);
    void unpackModelArchive(const std::filesystem::path& archive, const ModelChoice& model,
                            const std::filesystem::path& folder);
    // Ok, or the log's words of what failed and the sentence the person reads of it.
    void finishModelDownload(const ModelChoice& model, bool ok, const std::optional<std::string>& error,
                             const InterfaceText& why = {});
    void pollModelStart(const std::shared_ptr<platform::Timer>& timer, double start);
    void modelStartAnswered(bool ready, const std::shared_ptr<platform::Timer>& timer, double start);
    void modelSelectionChanged(const ModelChoice& model);
    std::weak_ptr<bool> lifetime() const { return alive_; }
    // A feature switch: set the negation of what the switch shows, then read the owners back.
    void toggleOwnerSetting(bool shown, void (*set)(bool));
    void toggleBoolSetting(PrefsState::Published<bool> PrefsState::*field, void (*set)(bool), bool (*get)());
    // After a duration or floor change: a running keep-awake takes the new settings.
    void rearmStayAwakeIfActive();
    // The refresh when the owner's step ends, while the controller lives.
    StayAwake::ArmCompletion refreshWhenArmed();
    void showClipboardItems();
    void closeSignInSheet();
    // The account while a session is stored; else none, with the model and the summary signed out.
    std::shared_ptr<MarletSupabaseAccount> signedInAccount();
    void showAccountFailure(const InterfaceText& paragraph);
    void showAccountFailure(MarletSupabaseAccountError error);
    // An account completion carried to the main queue, held weakly.
    std::function<void(AccountOutcome)> onMainQueue(void (PrefsWindow::*finish)(const AccountOutcome&));

    Services services_;
    std::shared_ptr<platform::ui::HostingWindow> host_;
    platform::NotificationCenter::Token screenObserver_;
    platform::NotificationCenter::Token wordExclusionsObserver_;
    platform::NotificationCenter::Token monthlyStatsObserver_;
    platform::NotificationCenter::Token languageObserver_;
    platform::NotificationCenter::Token micInputLevelObserver_;
    std::vector<platform::NotificationCenter::Token> meterVisibilityObservers_;
    platform::NotificationCenter::Token willCloseObserver_;
    platform::NotificationCenter::Token deminiaturizeObserver_;
    bool statsRefreshPending_ = false;
    PrefsState state_;
    std::int64_t storageGeneration_ = 0;
    std::shared_ptr<Downloader> downloader_;
    std::shared_ptr<platform::Timer> pollTimer_;
    std::shared_ptr<platform::Process> codexLoginProcess_;
    std::string codexLoginGeneration_;
    V4State v4State_;
    // The root's, kept with the window rather than with its views; they go before the states.
    std::unique_ptr<V4Local> local_;
    std::unique_ptr<V4RootReactions> reactions_;
    bool v4Placed_ = false;
    std::int64_t automaticOfferPick_ = 0;
    // Blocks scheduled on the queues hold this weakly and do nothing once the controller is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
