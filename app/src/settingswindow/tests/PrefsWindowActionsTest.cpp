/*
 * Runs the settings window's actions and checks that the model shows what the owner of a setting
 * holds afterwards, not what was asked for. An action writes through the owner, reads the value
 * back into the model and, for many settings, logs a line. The read-back matters where the owner
 * clamps a number, refuses a shortcut or depends on the system. Owners and Defaults are shared
 * across the process, so the table test clears a key and builds a new controller for each row.
 * Further tests cover switches with side effects, changes of interface language and settings that
 * something else has written meanwhile.
 */
#include "ai/ReplyProfiles.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/Autostart.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/RecognitionStorage.hpp"
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Hosting.hpp"
#include "polish/PolishSentenceCase.hpp"
#include "polish/PolishSetting.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/OrbStyle.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <string>
#include <vector>

namespace marlet {
namespace {

using platform::Defaults;
using ::testing::ElementsAre;

class PrefsWindowActionsTest : public testing::PrefsWindowTest {
protected:
    // This reload is part of every test's starting point, and it also accounts for the first
    // microphone level check counted further down.
    PrefsWindowActionsTest() { controller->reloadState(); }
    // Both accessors go through the controller at each call because some tests replace it; a
    // reference kept across the replacement would dangle.
    PrefsState& model() { return controller->state(); }
    PrefsWindow& ctl() { return *controller; }
    // The lines an action writes.
    std::vector<std::string> linesOf(const std::function<void()>& action) {
        // The log already holds lines from the fixture and the reload, so only its length before
        // the action is noted and the lines after that point are returned.
        const std::size_t before = logLines().size();
        action();
        std::vector<std::string> lines = logLines();
        // The minimum keeps the start inside the list should the log be shorter afterwards: with 5
        // lines before and 3 now, it starts at 3 and returns an empty list.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(before, lines.size())), lines.end()};
    }
};

// Each action writes its owner's key, shows what the owner then holds and writes its line; the
// model starts from the owners' defaults, so a field set without the owner's read shows.
TEST_F(PrefsWindowActionsTest, EachActionWritesItsOwnerAndShowsTheOwnersValue) {
    // One action with its expected traces: the stored key, a test on the model and the log lines.
    // An empty list of lines means that the log is not checked for that row.
    struct Row {
        const char* name;
        std::function<void(PrefsWindow&)> act;
        std::string_view key;
        std::function<bool(const PrefsState&)> shows;
        std::vector<std::string> lines;
    };
    // The rows start from an unset key, so a toggle goes to the opposite of the owner's default: a
    // setting that reads on when unset is switched off by the first press. The input level target
    // is clamped to 10 to 100, so 5 gives 10 and 150 gives 100. For the audio retention, -1 keeps
    // recordings without limit and 0 keeps them for no days.
    const std::vector<Row> rows = {
        {"ducking on",
         [](PrefsWindow& c) { c.toggleAudioDucking(); },
         DictationAudioDuckingPreferences::enabledKey,
         [](const PrefsState& s) { return s.audioDuckingOn.get(); },
         {"audio ducking: enabled"}},
        {"input level off",
         [](PrefsWindow& c) { c.toggleMicInputLevel(); },
         MicInputLevelPreferences::enabledKey,
         [](const PrefsState& s) { return !s.micInputLevelOn.get(); },
         {"microphone input level: disabled"}},
        {"input level below the range",
         [](PrefsWindow& c) { c.setMicInputLevelTarget(5); },
         MicInputLevelPreferences::targetPercentKey,
         [](const PrefsState& s) { return s.micInputLevelTarget.get() == 10; },
         {"microphone input level: target 10%"}},
        {"input level above the range",
         [](PrefsWindow& c) { c.setMicInputLevelTarget(150); },
         MicInputLevelPreferences::targetPercentKey,
         [](const PrefsState& s) { return s.micInputLevelTarget.get() == 100; },
         {"microphone input level: target 100%"}},
        {"polish",
         [](PrefsWindow& c) { c.togglePolish(); },
         PolishSetting::enabledKey,
         [](const PrefsState& s) { return s.punctuationEnabled.get() == PolishSetting::isEnabled(); },
         {}},
        {"selection actions",
         [](PrefsWindow& c) { c.toggleSelectionActions(); },
         QuickActions::enabledKey,
         [](const PrefsState& s) { return s.selectionActionsEnabled.get() == QuickActions::isEnabled(); },
         {}},
        {"meetings off",
         [](PrefsWindow& c) { c.toggleMeetings(); },
         MeetingFeature::enabledKey,
         [](const PrefsState& s) { return !s.meetingsEnabled.get(); },
         {"meetings: the function is switched off in Settings"}},
        {"clipboard history off",
         [](PrefsWindow& c) { c.toggleClipboardHistory(); },
         ClipboardManager::enabledKey,
         [](const PrefsState& s) { return !s.clipOn.get(); },
         {"clipboard: history off"}},
        {"cloud actions",
         [](PrefsWindow& c) { c.toggleCloudActions(); },
         QuickActions::cloudEnabledKey,
         [](const PrefsState& s) { return s.cloudOn.get() == QuickActions::isCloudEnabled(); },
         {}},
        {"screen reply into the field",
         [](PrefsWindow& c) { c.toggleScreenReplyAutoInsert(); },
         ScreenReplyAutoInsertPolicy::key,
         [](const PrefsState& s) { return s.autoInsertOn.get() == ScreenReplyAutoInsertPolicy::isEnabled(); },
         {}},
        {"sentence capitals",
         [](PrefsWindow& c) { c.togglePolishSentenceCapitals(); },
         PolishSentenceCase::key,
         [](const PrefsState& s) {
             // Comparing with the owner instead of a fixed value lets the row hold whatever the
             // default is. That a write took place is proved by the check on the key.
             return s.polishSentenceCapitalsOn.get() == PolishSentenceCase::isEnabled();
         },
         {}},
        {"crash diagnostics off",
         [](PrefsWindow& c) { c.toggleCrashDiagnostics(); },
         CrashDiagnostics::enabledKey,
         [](const PrefsState& s) { return !s.crashDiagnosticsOn.get(); },
         {}},
        {"signature",
         [](PrefsWindow& c) { c.setSignature("Anna"); },
         ReplyProfiles::signatureKey,
         [](const PrefsState& s) { return s.globalSignature.get() == "Anna"; },
         {"Email signature draft updated"}},
        {"signature on",
         [](PrefsWindow& c) { c.setSignatureEnabled(true); },
         ReplyProfiles::signatureEnabledKey,
         [](const PrefsState& s) { return s.globalSignatureEnabled.get(); },
         {"Email signature: enabled"}},
        {"hover menu",
         [](PrefsWindow& c) { c.setQuickMenuStyle(QuickMenuStyle::wings); },
         QuickMenuStyles::storedKey,
         [](const PrefsState& s) { return s.quickMenuStyle.get() == QuickMenuStyle::wings; },
         {"hover menu: selected wings"}},
        {"appearance",
         [](PrefsWindow& c) { c.setAppearance(AppAppearance::dark); },
         Appearance::key,
         [](const PrefsState& s) { return s.appearance.get() == AppAppearance::dark; },
         {"appearance: dark"}},
        {"orb design",
         [](PrefsWindow& c) { c.setOrbStyle(AppOrbStyle::water); },
         OrbStyle::key,
         [](const PrefsState& s) { return s.orbStyle.get() == AppOrbStyle::water; },
         {"Marlet design: water"}},
        {"cloud meeting notes",
         [](PrefsWindow& c) { c.toggleMeetingNotesCloud(); },
         MeetingNotes::cloudSettingKey,
         [](const PrefsState& s) { return s.meetingNotesCloudOn.get() == MeetingNotes::cloudSetting(); },
         {}},
        {"meeting polish unset reads on, so off first",
         [](PrefsWindow& c) { c.toggleMeetingPolish(); },
         MeetingPolish::enabledKey,
         [](const PrefsState& s) { return !s.meetingPolishOn.get(); },
         {"meeting/polish: off (by the person in Settings)"}},
        {"audio kept for ever",
         [](PrefsWindow& c) { c.setMeetingAudioDays(-1); },
         MeetingStore::audioDaysKey,
         [](const PrefsState& s) { return s.meetingAudioDays.get() == -1; },
         {"meeting: audio retention unlimited"}},
        {"audio deleted after transcription",
         [](PrefsWindow& c) { c.setMeetingAudioDays(0); },
         MeetingStore::audioDaysKey,
         [](const PrefsState& s) { return s.meetingAudioDays.get() == 0; },
         {"meeting: audio retention 0 d"}},
        {"voice command history",
         [](PrefsWindow& c) { c.toggleCommandHistory(); },
         CloudActionHistory::enabledKey,
         [](const PrefsState& s) { return s.commandHistoryOn.get() == CloudActionHistory::isEnabled(); },
         {}},
        {"dictation history off",
         [](PrefsWindow& c) { c.toggleDictationHistory(); },
         DictationHistory::enabledKey,
         [](const PrefsState& s) { return !s.dictationHistoryOn.get(); },
         {"dictations: saving off"}},
        {"automatic update check on",
         [](PrefsWindow& c) { c.toggleUpdateCheckAutomatic(); },
         UpdateCheck::automaticKey,
         [](const PrefsState& s) { return s.updateCheckAutomatic.get() == UpdateCheck::automatic(); },
         {}},
        {"beta channel",
         [](PrefsWindow& c) { c.toggleUpdateChannel(); },
         UpdateChannels::key,
         [](const PrefsState& s) { return s.updateBeta.get(); },
         {"updater: channel beta (by the person in Settings)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (void)Defaults::standard().remove(row.key);
        // The key is removed before the new controller loads, or a row would start from the value
        // left by an earlier one, as with the two rows that share the target key. The new
        // controller is built before the assignment destroys the old one, so both exist for a
        // moment.
        controller = std::make_unique<PrefsWindow>(services());
        controller->reloadState();
        const std::vector<std::string> lines = linesOf([&] { row.act(ctl()); });
        // This catches an action that changes the model alone: the page would look right until the
        // next load.
        EXPECT_TRUE(Defaults::standard().object(row.key).has_value()) << "the owner's key is not written";
        EXPECT_TRUE(row.shows(model()));
        for (const std::string& line : row.lines) {
            // The line has to be among those written; other lines from the same action are
            // allowed.
            EXPECT_THAT(lines, ::testing::Contains(line));
        }
    }
}

TEST_F(PrefsWindowActionsTest, ARefusedShortcutShowsTheOneInForceAndTheOffShortcutsComeBack) {
    // Both bindings are copied, since the fields they come from are written again below.
    const ShortcutBinding dictation = model().dictationKey.get();
    const std::optional<ShortcutBinding> command = model().commandKey.get();
    ASSERT_TRUE(command);
    // The dictation shortcut is already taken, so the owner refuses it. The model must then show
    // the command shortcut still in force, not the one requested.
    ctl().setCommandShortcut(dictation);
    EXPECT_EQ(model().commandKey.get(), command) << "equal to the dictation shortcut";
    EXPECT_EQ(commandHotkeyBinding().binding, command);

    const ShortcutBinding leftOption = *ShortcutBinding::modifierOnly(58);
    ctl().setPolishShortcut(leftOption);
    // Clearing the shortcut has to release it, so that the same binding is accepted again by the
    // next call.
    ctl().setPolishShortcut(std::nullopt);
    EXPECT_EQ(model().punctuationKey.get(), std::nullopt);
    ctl().setPolishShortcut(leftOption);
    EXPECT_EQ(model().punctuationKey.get(), leftOption);
    EXPECT_EQ(polishHotkeyBinding().binding, leftOption);

    // The first press switches the shortcut off and keeps its binding in commandKeyToRestore; the
    // second puts that binding back and empties the store. Without it, the person's own shortcut
    // would be lost by switching off.
    ctl().setCommandShortcutEnabled();
    EXPECT_EQ(model().commandKey.get(), std::nullopt);
    EXPECT_EQ(model().commandKeyToRestore.get(), command);
    ctl().setCommandShortcutEnabled();
    EXPECT_EQ(model().commandKey.get(), command) << "the same binding is back";
    EXPECT_EQ(model().commandKeyToRestore.get(), std::nullopt);
}

TEST_F(PrefsWindowActionsTest, OpenAtLoginReadsBackWhatTheSystemRegistered) {
    // Only the next change is made to fail, so the second press below can succeed.
    desktop.launchServices().failNextLoginItemChange("not permitted");
    ctl().toggleAutostart();
    EXPECT_FALSE(model().autostartOn.get()) << "a failed registration reads back off";
    // The decision is recorded although the registration failed: the key says that a choice was
    // made, not that it took effect.
    EXPECT_EQ(Defaults::standard().boolValue(Autostart::decidedKey), true);
    ctl().toggleAutostart();
    EXPECT_TRUE(model().autostartOn.get());

    // Under this bundle identifier the switch ends off and the log says why, although it was on
    // just before.
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.local"}});
    ctl().toggleAutostart();
    EXPECT_FALSE(model().autostartOn.get());
    EXPECT_EQ(logLines().back(), "autostart is unavailable in Marlet Local");
}

TEST_F(PrefsWindowActionsTest, TheInputLevelIsAppliedWhenSwitchedOnOrRetargetedOnly) {
    // The checks add up as 1 from the reload, none for switching off, 1 for switching on and 1 for
    // the new target, 3 in all.
    ctl().toggleMicInputLevel(); // off
    EXPECT_EQ(micLevelChecks, 1) << "the reload's";
    ctl().toggleMicInputLevel();
    EXPECT_EQ(micLevelChecks, 2);
    EXPECT_TRUE(model().micInputLevelOn.get());
    ctl().setMicInputLevelTarget(70);
    EXPECT_EQ(micLevelChecks, 3);
}

TEST_F(PrefsWindowActionsTest, ForgettingAllAsksFirstAndOnlyDeleteForgets) {
    // A rule has to exist, or an empty store after the question would prove nothing.
    DictationLearningStore::shared().learnRule(LearnedDictationReplacement(
        "марлет", "Marlet", DictationLearningScope::global, std::nullopt, std::nullopt));
    // The close button answers "cancel".
    for (const char* answer : {"close", "delete"}) {
        SCOPED_TRACE(answer);
        // The dialog runs inside the call below, so its answer is queued first. The loop closes
        // the question in its first pass and confirms it in the second.
        desktop.application().whenNextModalRuns([this, answer] {
            auto key = desktop.windows().keyWindow();
            ASSERT_NE(key, nullptr);
            click(*platform::ui::Hosting::current().hostOf(*key), std::string("marlet-dialog-") + answer);
        });
        ctl().forgetAllLearnedRules();
        // After "close" the rule is still there and both sides are false; after "delete" the store
        // is empty and both are true.
        EXPECT_EQ(DictationLearningStore::shared().loadRules().empty(), std::string(answer) == "delete");
    }
    // One line for two passes: the question that was closed logged no removal.
    EXPECT_EQ(logCount("dictation learning: all rules removed"), 1);
}

TEST_F(PrefsWindowActionsTest, SwitchingMeetingsKeepsARecordingAndOffersTheModelOnlyWhenMissing) {
    // With a recording in progress, switching off writes a longer line than the one in the table
    // above, saying that the recording goes on.
    meetingRecording = true;
    ctl().toggleMeetings();
    EXPECT_EQ(logLines().back(),
              "meetings: the function is switched off in Settings; the recording in progress keeps running");
    // Switching off offers no model. The single offer expected below therefore comes from
    // switching on.
    EXPECT_TRUE(meetingModelOffers.empty());
    ctl().toggleMeetings();
    EXPECT_TRUE(model().meetingsEnabled.get());
    EXPECT_THAT(meetingModelOffers,
                ElementsAre("To transcribe meetings, a speech recognition model is needed."));
}

TEST_F(PrefsWindowActionsTest, ClipboardHistoryOffStopsThePolling) {
    // Polling runs before the press, so that its end can be seen.
    clipboard.startPolling();
    ctl().toggleClipboardHistory();
    ASSERT_FALSE(model().clipOn.get());
    EXPECT_FALSE(clipboard.isPolling());
    ctl().toggleClipboardHistory();
    // Switching on starts the polling again by itself; the test makes no second startPolling()
    // call.
    EXPECT_TRUE(clipboard.isPolling());
    EXPECT_EQ(logLines().back(), "clipboard: history on");
}

TEST_F(PrefsWindowActionsTest, AQuickMenuSectionHiddenTwiceShowsAgain) {
    const auto section = QuickPanelState::FlyoutKind::clips;
    // The field holds the hidden sections, so the first press adds the kind to the set and the
    // second takes it out.
    ctl().toggleQuickMenuSection(section);
    EXPECT_TRUE(model().quickMenuHidden.get().contains(section));
    ctl().toggleQuickMenuSection(section);
    EXPECT_FALSE(model().quickMenuHidden.get().contains(section));
}

TEST_F(PrefsWindowActionsTest, InterfaceLanguageAppliesAtOnceAndLogsItsChange) {
    const std::string launch = AppLanguage::current();
    ASSERT_EQ(launch, "en");
    AppLanguage::setLaunchSelection(launch);
    // Choosing the language already stored must do nothing that logs, so a repeated choice does
    // not redraw the windows with a line of its own.
    EXPECT_TRUE(linesOf([&] { ctl().setInterfaceLanguage(launch); }).empty()) << "already stored";

    ctl().setInterfaceLanguage("ru");
    EXPECT_EQ(model().appLanguage.get(), "ru");
    // The model, the hosting and the text lookup are checked separately, since a change that
    // reached only some of them would leave the window in two languages.
    EXPECT_EQ(platform::ui::Hosting::current().interfaceLanguage(), "ru") << "every window is told";
    EXPECT_EQ(V4Text("General").resolved(), "Основные");
    EXPECT_EQ(logLines().back(), "interface language: ru, every open window drawn in it");

    // LANGUAGE is a list separated by colons, in order of preference. Neither entry here is a
    // supported language, so "system" falls back to English.
    platform::Environment::current().set("LANGUAGE", "xx_YY:zz");
    ctl().setInterfaceLanguage("system");
    EXPECT_EQ(model().appLanguage.get(), "system");
    EXPECT_EQ(logLines().back(), "interface language: as in macOS, every open window drawn in it");
    EXPECT_EQ(V4Text("General").resolved(), "General") << "English at once";

    // The explicit choice comes between the two uses of "system": a value that is already stored
    // is passed over, and the new environment would then not be read.
    ctl().setInterfaceLanguage(launch);
    EXPECT_EQ(platform::ui::Hosting::current().interfaceLanguage(), "en");
    EXPECT_EQ(logLines().back(), "interface language: en, every open window drawn in it");

    // The unsupported xx_YY is skipped and ru_RU selects the Russian texts, so the region part
    // does not prevent a match.
    platform::Environment::current().set("LANGUAGE", "xx_YY:ru_RU");
    ctl().setInterfaceLanguage("system");
    EXPECT_EQ(V4Text("General").resolved(), "Основные") << "the first supported preferred language";
}

// After a change of language no text the model holds stays in the one before: what stands is made
// again, and a past action's outcome line, held as what made it, reads in the new language.
TEST_F(PrefsWindowActionsTest, AChangeOfLanguageLeavesNoHeldTextInTheLanguageBefore) {
    PrefsWindow::Services withTheStreamingModel = services();
    // The readiness is fixed to ready before the controller is made, so that the model's status
    // has a known text in both languages.
    withTheStreamingModel.models.streamingReadiness = [] { return NativePilotAssetReadiness::ready; };
    controller = std::make_unique<PrefsWindow>(std::move(withTheStreamingModel));
    ctl().show(V4Page::general);
    const auto storedSize = [&] {
        // The list of stored models is filled by queued work, so the clock is run before each
        // read. Without a "turbo" row the result matches neither of the expected sizes.
        clock.runUntilIdle();
        const auto& items = model().modelStorageItems.get();
        const auto turbo = std::ranges::find(items, "turbo", &RecognitionStorage::Item::id);
        return turbo == items.end() ? std::string() : turbo->downloadSize;
    };
    // The test begins in Russian and reloads, so every text compared below is first held in the
    // language that is about to be left.
    ctl().setInterfaceLanguage("ru");
    ctl().reloadState();
    ASSERT_EQ(model().layoutWordCount.get(), "Слов: 0 из 500.");
    ASSERT_EQ(model().nativePilotStatus.get().resolved(), "Модель скачана");
    ASSERT_EQ(storedSize(), "1,5 ГБ");
    ASSERT_FALSE(model().stayAwakeStatus.get().empty());
    using Text = PrefsState::Published<InterfaceText> PrefsState::*;
    // Pointers to members let one loop write these fields and another read them. A new field that
    // keeps an outcome as InterfaceText can be covered by adding it here.
    const Text outcomes[] = {&PrefsState::footer,          &PrefsState::layoutWordOutcome,
                             &PrefsState::stayAwakeError,  &PrefsState::modelStorageError,
                             &PrefsState::recogLangNotice, &PrefsState::diagnosticsSaveFailed};
    // The text is held as a table key with its Russian wording, not as a finished string. That
    // lets resolved() give Russian here and English after the switch, with no new write in
    // between.
    const TableText failed{"diagnostics.failed", "В эту папку не сохранилось. Выберите другую."};
    for (const Text outcome : outcomes) {
        (model().*outcome).set(failed);
        EXPECT_EQ((model().*outcome).get().resolved(), "В эту папку не сохранилось. Выберите другую.");
    }
    // This field is an optional, which does not fit the member pointer type above, so it is set
    // and checked on its own.
    model().updateStatus.set(TableText{"update.upToDate", "У вас последняя версия"});
    // The status is a plain string that cannot follow the language by itself. The copy is kept to
    // show that the controller makes it again.
    const std::string russianStatus = model().stayAwakeStatus.get();

    // No reloadState() follows this call: changing the language alone has to renew the texts that
    // the model holds.
    ctl().setInterfaceLanguage("en");
    EXPECT_EQ(model().layoutWordCount.get(), "Words: 0 of 500.");
    EXPECT_EQ(model().nativePilotStatus.get().resolved(), "Model downloaded");
    EXPECT_EQ(storedSize(), "1.5 GB") << "the stored models' rows are listed again";
    // Only a difference is required, because the wording depends on the state being reported.
    EXPECT_NE(model().stayAwakeStatus.get(), russianStatus) << model().stayAwakeStatus.get();
    for (const Text outcome : outcomes) {
        EXPECT_EQ((model().*outcome).get().resolved(), "Could not save to this folder. Choose another one.");
    }
    ASSERT_TRUE(model().updateStatus.get());
    EXPECT_EQ(model().updateStatus.get()->resolved(), "You have the latest version");
}

// The status menu and the quick panel write these owners too: a press flips what the switch showed.
TEST_F(PrefsWindowActionsTest, ASwitchShownOnTurnsOffAfterAnotherWriterAlreadyDid) {
    // One switch with two ways to write it. The owner and the model's field are read separately,
    // because the test makes them disagree before the press.
    struct Case {
        const char* name;
        std::function<void(bool)> otherWriter;
        std::function<void(PrefsWindow&)> press;
        std::function<bool()> owner;
        PrefsState::Published<bool> PrefsState::*field;
    };
    const Case cases[] = {
        {"polish", PolishSetting::setEnabled, [](PrefsWindow& c) { c.togglePolish(); },
         PolishSetting::isEnabled, &PrefsState::punctuationEnabled},
        {"quick actions", QuickActions::setEnabled, [](PrefsWindow& c) { c.toggleSelectionActions(); },
         QuickActions::isEnabled, &PrefsState::selectionActionsEnabled},
        {"layout", [](bool on) { LayoutSwitcher::shared().setEnabled(on); },
         [](PrefsWindow& c) { c.toggleLayoutSwitcher(); },
         [] { return LayoutSwitcher::shared().isEnabled(); }, &PrefsState::layoutEnabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.otherWriter(true);
        // The refresh carries the owner's value into the model, so that the page shows the switch
        // on before the other writer acts.
        controller->refreshFeatureStates();
        ASSERT_TRUE((model().*c.field).get());
        // No refresh follows this write: the owner is now off while the model still shows on.
        c.otherWriter(false); // the status menu, while the page shows on
        // The press has to work from the shown value: on becomes off, which the owner already
        // holds. Flipping the owner's own value would turn false into true and switch on what the
        // person meant to switch off.
        c.press(ctl());
        EXPECT_FALSE(c.owner());
        EXPECT_FALSE((model().*c.field).get());
    }
}

} // namespace
} // namespace marlet
