// The settings model filled from every owner, in one fixed order, and the groups that actions
// refresh on their own.
#include "account/MarletSupabaseAccount.hpp"
#include "ai/AIRoute.hpp"
#include "ai/ReplyProfiles.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/MicInputLevel.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/Autostart.hpp"
#include "common/DictationSettings.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/RecognitionLanguage.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/ModelChoice.hpp"
#include "dictation/TextReplacements.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "platform/foundation/Defaults.hpp"
#include "polish/PolishLanguages.hpp"
#include "polish/PolishSetting.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/OrbStyle.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "stats/MonthlyStats.hpp"
#include "stayawake/StayAwake.hpp"

namespace marlet {
namespace {

// The only engine the streaming worker runs here.
constexpr std::string_view parakeet = "parakeet";

} // namespace

// Copies settings from their many separate owners into state_, which the settings pages show.
// reloadState makes the full pass and then starts the work that depends on it, while the refresh
// methods bring single groups up to date for actions that changed only those. Within readState
// some fields are worked out from others set just before, so the order of its lines matters. Texts
// that are put together in advance are stored in state_ as finished strings, and refreshHeldTexts
// builds them anew.
void PrefsWindow::reloadState() {
    readState();
    services_.applyMicInputLevel();
    refreshModelStorage();
    // Tests the route that readState has just filled in, so it has to come after that call. The
    // login is checked only for the personalCodex route.
    if (state_.commandRoute.get() == ScreenCommandRoute::personalCodex) {
        checkCodexLogin(false);
    }
}

// Reads the owners and overwrites what the window showed before, including a picker value that was
// never stored. A running streaming install keeps its status line, but the footer is emptied near
// the end, so a message there lasts until the next reload at the latest.
void PrefsWindow::readState() {
    const platform::Defaults& defaults = platform::Defaults::standard();
    state_.vocabText.set(DictationSettings::customVocabulary());
    refreshShortcuts();
    refreshFeatureStates();
    refreshLayoutExclusions();
    refreshWordCount();
    state_.autostartOn.set(Autostart::isEnabled());
    state_.audioDuckingOn.set(DictationAudioDuckingPreferences::isEnabled());
    state_.micInputLevelOn.set(MicInputLevelPreferences::isEnabled(defaults));
    state_.micInputLevelTarget.set(MicInputLevelPreferences::targetPercent(defaults));
    state_.micInputLevelAdjustable.set(MicInputLevel::adjustable());
    state_.recogLang.set(RecognitionLanguage::selected());
    // With nothing stored the field becomes an empty string instead of keeping its earlier text.
    state_.replacementsText.set(TextReplacements::storedText().value_or(std::string()));
    state_.myWordsText.set(PersonalDictionary::displayText());
    state_.globalSignature.set(ReplyProfiles::signatureDraft());
    state_.globalSignatureEnabled.set(ReplyProfiles::signatureEnabled());
    state_.cloudOn.set(QuickActions::isCloudEnabled());
    // There may be no account object at all, which counts as signed out.
    const std::shared_ptr<MarletSupabaseAccount> account = services_.account();
    state_.marletAccountSignedIn.set(account && account->isSignedIn());
    state_.autoInsertOn.set(ScreenReplyAutoInsertPolicy::isEnabled());
    state_.clipOn.set(ClipboardManager::isEnabled());
    state_.clipboardItems.set(services_.clipboard->items());
    state_.presence.set(PresenceStyles::stored());
    state_.quickMenuStyle.set(QuickMenuStyles::stored());
    state_.quickMenuHidden.set(QuickMenuSections::hiddenSections(defaults));
    state_.crashDiagnosticsOn.set(CrashDiagnostics::isEnabled());
    state_.logTextOn.set(Log::logsUserText());
    // The check and the updater both need a build that knows its installed version.
    const bool installed = UpdateCheck::installedVersion().has_value();
    state_.updateCheckAvailable.set(installed);
    state_.updateCheckAutomatic.set(UpdateCheck::automatic());
    state_.updaterAvailable.set(installed);
    state_.updateBeta.set(UpdateChannels::current() == UpdateChannel::beta);
    state_.updateVersion.set(UpdateCheck::availableVersion());
    state_.statsCollectionOn.set(MonthlyStats::isEnabled());
    state_.appearance.set(Appearance::current());
    state_.orbStyle.set(OrbStyle::current());
    state_.modelID.set(ModelChoice::selectedID());
    state_.modelAutomatic.set(DictationAutoModel::isEnabled(defaults));
    state_.modelUsesBridge.set(DictationFinalRoute::current() == DictationFinalRoute::Destination::bridge);
    // Asked once and used for both fields below, so the switch and the ready mark cannot disagree
    // within one pass.
    const bool streamingReady = services_.models.streamingReadiness() == NativePilotAssetReadiness::ready;
    // The switch shows on only if the setting is on and the files are ready. With the setting on
    // and the model missing it shows off, while the stored setting is left alone.
    state_.nativePilotOn.set(NativePilot::isEnabledSetting() && streamingReady);
    // Set ahead of the next lines because both nativePilotReady and nativePilotStatusText read the
    // engine from state_.
    state_.nativePilotEngine.set(std::string(parakeet));
    state_.nativePilotReady.set(state_.nativePilotEngine.get() != parakeet || streamingReady);
    // A running install keeps its progress line.
    if (!state_.nativePilotBusy.get()) {
        state_.nativePilotStatus.set(nativePilotStatusText());
    }
    refreshStayAwake();
    // The list is fetched once, so the count and the items describe the same history.
    const std::vector<std::string> history = DictationHistory::items();
    state_.dictationHistoryOn.set(DictationHistory::isEnabled());
    state_.dictationHistoryCount.set(static_cast<std::int64_t>(history.size()));
    state_.dictationHistoryItems.set(history);
    state_.appLanguage.set(AppLanguage::current());
    state_.meetingAudioDays.set(MeetingStore::audioRetentionDays());
    state_.meetingPolishOn.set(MeetingPolish::isEnabled());
    state_.meetingNotesCloudOn.set(MeetingNotes::cloudSetting());
    state_.footer.set(InterfaceText());
    state_.commandRoute.set(ScreenCommandRouteStore::isPersonalCodex() ? ScreenCommandRoute::personalCodex
                                                                       : ScreenCommandRoute::currentCloud);
    // Both conditions are needed: the own backend as the current route and an address stored for
    // it.
    state_.managedServiceReady.set(AIRouteStore::current() == AIRoute::ownBackend &&
                                   AIRouteStore::backendURL().has_value());
}

// With no dictation binding reported, the key already shown is kept. The command key is different:
// an empty binding is passed on and stands for a shortcut that is off.
void PrefsWindow::refreshShortcuts() {
    // The dictation shortcut is never off.
    if (std::optional<ShortcutBinding> dictation = dictationHotkeyBinding().binding) {
        state_.dictationKey.set(*dictation);
    }
    state_.commandKey.set(commandHotkeyBinding().binding);
}

// Refreshes the feature switches together with the shortcuts tied to them. The command binding is
// read here as well as in refreshShortcuts, so the shortcut actions call both methods.
void PrefsWindow::refreshFeatureStates() {
    state_.typingToolsAvailable.set(TypingFixLanguages::isAvailable());
    state_.punctuationAvailable.set(PolishLanguages::isAvailable());
    state_.layoutEnabled.set(services_.layoutSwitcher->isEnabled());
    state_.punctuationEnabled.set(PolishSetting::isEnabled());
    state_.punctuationKey.set(polishHotkeyBinding().binding);
    state_.selectionActionsEnabled.set(QuickActions::isEnabled());
    state_.meetingsEnabled.set(MeetingFeature::isEnabled());
    // Offers a key to restore only while the command shortcut is off. Once it is cleared,
    // commandKey is empty and this field holds the last enabled binding; with a shortcut set, this
    // field is empty.
    state_.commandKeyToRestore.set(commandHotkeyBinding().binding ? std::nullopt
                                                                  : lastEnabledCommandHotkeyBinding());
}

void PrefsWindow::refreshLayoutExclusions() {
    state_.layoutExcludedApps.set(services_.layoutSwitcher->configuredAppChoices());
    state_.layoutExclusionCandidates.set(services_.layoutSwitcher->appExclusionCandidates());
}

void PrefsWindow::refreshWordCount() {
    state_.layoutWordExclusions.set(services_.layoutSwitcher->sortedWordExceptions());
    // The 500 is the layout switcher's list limit, not a count.
    state_.layoutWordCount.set(
        Localization::format("prefs.layout.words.count", "Слов: %1$@ из 500.",
                             {std::to_string(state_.layoutWordExclusions.get().size())}));
}

// Turns the readiness of the streaming files into the line shown beside the model. An empty string
// means there is nothing to say. The engine is taken from state_, so that field has to be set
// before this is called.
std::string PrefsWindow::nativePilotStatusText() const {
    if (state_.nativePilotEngine.get() != parakeet) {
        return std::string();
    }
    switch (services_.models.streamingReadiness()) {
    case NativePilotAssetReadiness::ready:
        return Localization::string("prefs.nativePilot.ready", "Модель скачана");
    case NativePilotAssetReadiness::modelMissing:
        return std::string(); // the page offers the download instead
    case NativePilotAssetReadiness::modelInvalid:
        return Localization::string("prefs.nativePilot.invalid",
                                    "The streaming model is incomplete. Download it again.");
    case NativePilotAssetReadiness::runtimeMissing:
        return Localization::string("prefs.nativePilot.runtimeMissing",
                                    "This Marlet build does not contain the streaming runtime.");
    }
    // Reached only by a value that matches none of the cases above.
    return std::string();
}

// Rebuilds the fields that hold finished text in one language, without the full reload and
// therefore without emptying the footer through readState.
void PrefsWindow::refreshHeldTexts() {
    refreshWordCount();
    // During an install the progress line stays, as it does in readState.
    if (!state_.nativePilotBusy.get()) {
        state_.nativePilotStatus.set(nativePilotStatusText());
    }
    refreshStayAwake();
    // A listing under way holds its sizes in the language before: a new one takes its place.
    state_.modelStorageLoading.set(false);
    refreshModelStorage();
}

// Fills the whole stay-awake group. The status is read once, so the end time and the orphan mark
// come from the same answer.
void PrefsWindow::refreshStayAwake() {
    const StayAwake::Status status = StayAwake::status();
    state_.stayAwakeOn.set(StayAwake::lidClosedEnabled());
    state_.stayAwakeUsable.set(true);
    state_.stayAwakeStatus.set(StayAwake::statusText());
    // An end time is passed on only in the armed state; in the others the field is 0, so an
    // earlier time does not linger.
    state_.stayAwakeUntil.set(status == StayAwake::Status::armed ? StayAwake::until() : 0);
    state_.stayAwakeHours.set(StayAwake::hours());
    state_.stayAwakeFloor.set(StayAwake::batteryFloor());
    state_.stayAwakeOrphan.set(status == StayAwake::Status::orphan);
    state_.stayAwakeKeepDisplay.set(StayAwake::keepDisplay());
    state_.stayAwakeMenuButton.set(StayAwake::menuButtonEnabled());
}

} // namespace marlet
