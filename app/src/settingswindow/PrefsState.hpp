#pragma once

#include "ai/CodexLoginState.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "clipboard/ClipboardItem.hpp"
#include "common/InterfaceText.hpp"
#include "design/MarletUndo.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "layout/LayoutAppChoice.hpp"
#include "models/RecognitionStorage.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Published.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "quick/QuickPanelState.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/OrbStyle.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// The settings window's model: for every page, a copy of the values it shows and edits, each owned
// by another subsystem (a settings key, a store, a service's status) or a transient status of the
// window. It owns no setting: the window controller fills it from the owners and writes the owners
// back. Every write of a published field notifies its readers, also of an equal value, and writes
// nothing to an owner. One per process, made with the window controller. Main thread.
class PrefsState {
public:
    template <class T> using Published = platform::ui::Published<T>;
    using FlyoutKind = QuickPanelState::FlyoutKind;

    // Reads the owners of the fields read at creation; the statistics month is the clock's now.
    PrefsState();
    explicit PrefsState(platform::Date now);
    PrefsState(const PrefsState&) = delete;
    PrefsState& operator=(const PrefsState&) = delete;

    // The undo toast of the window; never replaced.
    const std::shared_ptr<MarletUndo> undo;

    // Status lines.
    Published<InterfaceText> stayAwakeError{InterfaceText()};
    Published<InterfaceText> diagnosticsSaveFailed{InterfaceText()};

    // Automatic layout correction and its exceptions.
    Published<bool> layoutEnabled{false};
    Published<std::vector<LayoutAppChoice>> layoutExcludedApps{{}};
    Published<std::vector<LayoutAppChoice>> layoutExclusionCandidates{{}};
    Published<std::vector<std::string>> layoutWordExclusions{{}};
    Published<std::string> layoutWordInput{std::string()};
    Published<InterfaceText> layoutWordOutcome{InterfaceText()};
    Published<std::string> layoutWordCount{std::string()};

    // Feature switches and their availability.
    Published<bool> punctuationAvailable;
    Published<bool> punctuationEnabled{false};
    Published<bool> selectionActionsEnabled{false};
    Published<bool> meetingsEnabled{true};
    // Only while the command shortcut is off: the one switching it back on restores.
    Published<std::optional<ShortcutBinding>> commandKeyToRestore{std::nullopt};
    Published<bool> typingToolsAvailable{false};
    Published<std::optional<ShortcutBinding>> punctuationKey{std::nullopt};

    // The statistics page: a date inside its month, and a counter whose raise rebuilds it.
    Published<platform::Date> statsMonth;
    Published<std::int64_t> statsRevision{0};

    // Appearance and the quick menu.
    Published<AppAppearance> appearance;
    Published<AppOrbStyle> orbStyle;
    Published<PresenceStyle> presence{PresenceStyle::drop};
    Published<QuickMenuStyle> quickMenuStyle;
    Published<std::set<FlyoutKind>> quickMenuHidden;

    // Shortcuts; the command shortcut is absent while it is off.
    Published<ShortcutBinding> dictationKey;
    Published<std::optional<ShortcutBinding>> commandKey;

    // Start at login, audio and the microphone level.
    Published<bool> autostartOn{false};
    Published<bool> audioDuckingOn{false};
    Published<bool> micInputLevelOn{true};
    Published<int> micInputLevelTarget{90};
    // Absent while not known, which is not false.
    Published<std::optional<bool>> micInputLevelAdjustable{std::nullopt};

    // Recognition language and model.
    Published<std::string> recogLang{std::string("auto")};
    Published<std::string> modelID{std::string()};
    Published<bool> modelAutomatic{true};
    Published<bool> modelUsesBridge{false};

    // The streaming recogniser.
    Published<bool> nativePilotOn{false};
    Published<std::string> nativePilotEngine{std::string("parakeet")};
    Published<bool> nativePilotReady{false};
    Published<bool> nativePilotBusy{false};
    Published<double> nativePilotProgress{0};
    Published<InterfaceText> nativePilotStatus{InterfaceText()};

    // Model and recording storage.
    Published<std::vector<RecognitionStorage::Item>> modelStorageItems{{}};
    Published<RecognitionStorage::AudioUsage> dictationStorage{RecognitionStorage::AudioUsage{}};
    Published<bool> modelStorageLoading{false};
    Published<InterfaceText> modelStorageError{InterfaceText()};

    // Model controls and download progress; the controls refuse input while a model downloads.
    Published<bool> modelsEnabled{true};
    Published<bool> progressShown{false};
    Published<double> progressValue{0};
    Published<InterfaceText> progressText{InterfaceText()};
    Published<InterfaceText> footer{InterfaceText()};
    Published<InterfaceText> recogLangNotice{InterfaceText()};

    // The voice-command route.
    Published<ScreenCommandRoute> commandRoute{ScreenCommandRoute::currentCloud};
    Published<CodexLoginState> codexLoginState{CodexLoginState::checking};
    Published<bool> managedServiceReady{false};

    // Vocabulary, replacements and personal words, as edited text.
    Published<std::string> vocabText{std::string()};
    Published<std::string> replacementsText{std::string()};
    Published<std::string> myWordsText{std::string()};

    // Cloud actions, account and replies.
    Published<bool> cloudOn{false};
    Published<bool> marletAccountSignedIn{false};
    Published<bool> autoInsertOn{false};
    Published<std::string> globalSignature{std::string()};
    Published<bool> globalSignatureEnabled{false};

    // Clipboard, dictation history, meetings and polish.
    Published<bool> clipOn{false};
    Published<bool> dictationHistoryOn{true};
    Published<std::int64_t> dictationHistoryCount{0};
    Published<std::int64_t> meetingAudioDays{30};
    Published<bool> meetingPolishOn{true};
    Published<bool> meetingNotesCloudOn{false};
    Published<bool> polishSentenceCapitalsOn;

    // The interface language; "system" follows the system.
    Published<std::string> appLanguage{std::string("system")};

    // Keep the Mac awake; the end time is in seconds since 1970, 0 when none.
    Published<bool> stayAwakeOn{false};
    Published<bool> stayAwakeUsable{true};
    Published<std::string> stayAwakeStatus{std::string()};
    Published<double> stayAwakeUntil{0};
    Published<std::int64_t> stayAwakeHours{8};
    Published<std::int64_t> stayAwakeFloor{20};
    Published<bool> stayAwakeOrphan{false};
    Published<bool> stayAwakeKeepDisplay{true};
    Published<bool> stayAwakeMenuButton{false};

    // The log, updates, diagnostics and statistics collection.
    Published<bool> logTextOn{false};
    Published<bool> updateCheckAvailable{false};
    Published<bool> updaterAvailable{false};
    Published<bool> updateBeta{false};
    Published<bool> updateCheckAutomatic{false};
    Published<std::optional<std::string>> updateVersion{std::nullopt};
    Published<std::optional<InterfaceText>> updateStatus{std::nullopt};
    Published<bool> crashDiagnosticsOn{true};
    Published<bool> statsCollectionOn{true};

    // The lists of the history page.
    Published<std::vector<ClipboardItem>> clipboardItems{{}};
    Published<std::vector<std::string>> dictationHistoryItems{{}};
    Published<bool> commandHistoryOn;

    // Demonstrations and tests only: the statistics the root shows in place of the store's, the date it
    // takes for now, and the seen achievements in place of the stored list. No view observes them.
    std::optional<MonthlyStatsSnapshot> statsSnapshotOverride;
    std::optional<platform::Date> statsNowOverride;
    std::optional<std::set<std::string>> statsAchSeenOverride;

    // The statistics page goes to the month of `date` and rebuilds, also on the month it shows.
    void showStatsMonth(platform::Date date);

    // Makes the views read again what they derive from owners outside the model, without a field of
    // it changing; the page area reads the count.
    void sendChange();
    std::uint64_t changes() const { return changes_.get(); }

private:
    Published<std::uint64_t> changes_{0};
};

} // namespace marlet
