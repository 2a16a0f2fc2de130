/*
 * Checks what reloadState() copies into the settings model and what it leaves alone. Stored
 * settings are written through their owners or directly into the defaults, then one reload must
 * bring them into PrefsState. Fields that belong to the window's running work must survive the
 * same reload, and badly typed settings must not be rewritten. The sign-in check finishes later,
 * through callbacks that the fixture collects in codexAnswers, so the tests decide the order of
 * the answers.
 */
#include "ai/ReplyProfiles.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "common/DictationSettings.hpp"
#include "common/RecognitionLanguage.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/ModelChoice.hpp"
#include "dictation/TextReplacements.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Json.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuSections.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "stats/MonthlyStats.hpp"
#include "stayawake/StayAwake.hpp"
#include "tests/support/TestFiles.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

using platform::Defaults;

class PrefsWindowReloadTest : public testing::PrefsWindowTest {
protected:
    PrefsState& model() { return controller->state(); }
    static Defaults& defaults() { return Defaults::standard(); }
};

// Each owner holds a value the model does not start with, so a row left out or read from elsewhere
// shows.
TEST_F(PrefsWindowReloadTest, EveryRowReadsItsOwner) {
    // One setting: arrange writes it at its owner, holds looks for it in the model after the
    // reload, and name tells which row failed. The rows share one store and one reload, so no row
    // may undo what another has arranged.
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::function<bool(const PrefsState&)> holds;
    };
    // The factory's result is dereferenced here, as the store functions take a plain binding.
    // Different keys for the two shortcuts make a mix-up between them visible.
    const ShortcutBinding rightShift = *ShortcutBinding::modifierOnly(60);
    const ShortcutBinding leftOption = *ShortcutBinding::modifierOnly(58);
    const Row rows[] = {
        {"vocabulary", [] { DictationSettings::setCustomVocabulary("Marlet, Kotlin"); },
         [](const PrefsState& s) { return s.vocabText.get() == "Marlet, Kotlin"; }},
        {"dictation shortcut", [&] { storeDictationHotkey(rightShift); },
         [&](const PrefsState& s) { return s.dictationKey.get() == rightShift; }},
        {"command shortcut off, and the one to restore", [] { setCommandHotkeyEnabled(false); },
         [](const PrefsState& s) {
             // Switching the command shortcut off empties the active key but keeps the binding
             // that would come back, so both fields are checked.
             return !s.commandKey.get() && s.commandKeyToRestore.get() == ShortcutBinding::modifierOnly(61);
         }},
        {"polish shortcut", [&] { storePolishHotkey(leftOption); },
         [&](const PrefsState& s) { return s.punctuationKey.get() == leftOption; }},
        {"feature switches",
         [] {
             // Two switches go on and one goes off, so a reload that gave them all the same value
             // would fail.
             PolishSetting::setEnabled(true);
             QuickActions::setEnabled(true);
             MeetingFeature::setEnabled(false);
         },
         [](const PrefsState& s) {
             return s.punctuationEnabled.get() && s.selectionActionsEnabled.get() &&
                    !s.meetingsEnabled.get() && s.typingToolsAvailable.get();
         }},
        {"audio ducking", [] { DictationAudioDuckingPreferences::setEnabled(true); },
         [](const PrefsState& s) { return s.audioDuckingOn.get(); }},
        {"microphone level",
         [this] {
             // Planted so that the reload has a known answer to discard.
             model().micInputLevelAdjustable.set(true); // not examined: not known
             MicInputLevelPreferences::setEnabled(defaults(), false);
             MicInputLevelPreferences::setTargetPercent(defaults(), 150);
         },
         [](const PrefsState& s) {
             // The target of 150 comes back as 100, the top of the range. The last field is an
             // optional, so the negation asks whether it is empty: a stored false would count as
             // an answer and fail here.
             return !s.micInputLevelOn.get() && s.micInputLevelTarget.get() == 100 &&
                    !s.micInputLevelAdjustable.get();
         }},
        {"speech language", [] { RecognitionLanguage::setSelected("ru"); },
         [](const PrefsState& s) { return s.recogLang.get() == "ru"; }},
        {"replacements", [] { TextReplacements::save("brb = be right back"); },
         [](const PrefsState& s) { return s.replacementsText.get() == "brb = be right back"; }},
        {"personal words",
         [] {
             // The dictionary takes separate words, while the model holds them as one line joined
             // by a comma and a space.
             PersonalDictionary::replaceAll({"Marlet", "Kotlin"});
         },
         [](const PrefsState& s) { return s.myWordsText.get() == "Marlet, Kotlin"; }},
        {"signature", [] { ReplyProfiles::saveSignatureDraft("— Anna"); },
         [](const PrefsState& s) {
             // Only the text is saved, yet the switch must read as on too: a saved signature
             // counts as enabled.
             return s.globalSignature.get() == "— Anna" && s.globalSignatureEnabled.get();
         }},
        {"cloud actions off", [] { QuickActions::setCloudEnabled(false); },
         [](const PrefsState& s) { return !s.cloudOn.get(); }},
        {"signed in", [this] { configureAccount(true); },
         [](const PrefsState& s) { return s.marletAccountSignedIn.get(); }},
        {"screen reply pastes", [] { ScreenReplyAutoInsertPolicy::setEnabled(true); },
         [](const PrefsState& s) { return s.autoInsertOn.get(); }},
        {"clipboard history", [] { (void)defaults().set("clipboardEnabled", true); },
         [](const PrefsState& s) { return s.clipOn.get(); }},
        // Counted in the interface language the row below chooses, as every text of the window is.
        {"word exceptions",
         [] {
             (void)defaults().set(LayoutSwitcher::EXC_KEY, Defaults::Array{"марлет", "котлин"});
         },
         [](const PrefsState& s) {
             // Stored in the other order, so this also checks that the model sorts the words. The
             // count is in Russian although that language is arranged further down, because the
             // reload comes after all the rows.
             return s.layoutWordExclusions.get() == std::vector<std::string>{"котлин", "марлет"} &&
                    s.layoutWordCount.get() == "Слов: 2 из 500.";
         }},
        {"clipboard items",
         [this] {
             // The list is replaced as a whole, so the count of one does not depend on what the
             // clipboard held before.
             clipboard.replaceItems({{"ID-1", "copied", clock.now(), true}});
         },
         [](const PrefsState& s) { return s.clipboardItems.get().size() == 1; }},
        {"presence", [] { (void)defaults().set("presenceStyle", "barIcon"); },
         [](const PrefsState& s) { return s.presence.get() == PresenceStyle::barIcon; }},
        {"quick menu",
         [] {
             QuickMenuStyles::store(QuickMenuStyle::full);
             QuickMenuSections::setHidden(PrefsState::FlyoutKind::meetings, true, defaults());
         },
         [](const PrefsState& s) {
             // The hidden set is asked for this one section and not compared as a whole, so other
             // hidden sections would not fail the row.
             return s.quickMenuStyle.get() == QuickMenuStyle::full &&
                    s.quickMenuHidden.get().contains(PrefsState::FlyoutKind::meetings);
         }},
        {"crash records off", [] { (void)defaults().set("crashDiagnosticsEnabled", false); },
         [](const PrefsState& s) { return !s.crashDiagnosticsOn.get(); }},
        {"log text", [] { (void)defaults().set("logUserText", true); },
         [](const PrefsState& s) { return s.logTextOn.get(); }},
        {"updates", [] { UpdateChannels::store(UpdateChannel::beta); },
         [](const PrefsState& s) { return s.updateBeta.get() && s.updateCheckAutomatic.get(); }},
        {"statistics off", [] { MonthlyStats::setEnabled(false); },
         [](const PrefsState& s) { return !s.statsCollectionOn.get(); }},
        {"appearance and orb",
         [] {
             (void)defaults().set("appearance", "light");
             (void)defaults().set("orbStyle", "water");
         },
         [](const PrefsState& s) {
             return s.appearance.get() == AppAppearance::light && s.orbStyle.get() == AppOrbStyle::water;
         }},
        {"model",
         [] {
             // The chosen id and the automatic choice are separate settings, and the row needs
             // both: the id must read back while the automatic choice is off.
             ModelChoice::storeSelectedID("turbo");
             (void)defaults().set("dictationAutomaticModel", false);
         },
         [](const PrefsState& s) { return s.modelID.get() == "turbo" && !s.modelAutomatic.get(); }},
        {"dictation history",
         [] {
             // Both entries are recorded before the history is switched off, and switching it off
             // must not drop them. The list runs newest first, so "second" leads.
             DictationHistory::record("first");
             DictationHistory::record("second");
             DictationHistory::setEnabled(false);
         },
         [](const PrefsState& s) {
             return !s.dictationHistoryOn.get() && s.dictationHistoryCount.get() == 2 &&
                    s.dictationHistoryItems.get() == std::vector<std::string>{"second", "first"};
         }},
        {"interface language chosen", [] { (void)AppLanguage::store("ru", defaults()); },
         [](const PrefsState& s) { return s.appLanguage.get() == "ru"; }},
        {"meetings",
         [] {
             (void)defaults().set("meetingAudioDays", 7);
             (void)defaults().set("meetingPolish", false);
             (void)defaults().set("meetingNotesCloud", true);
         },
         [](const PrefsState& s) {
             // Days, polishing and cloud notes are three separate values, set to a number, off and
             // on, so one read in place of another shows.
             return s.meetingAudioDays.get() == 7 && !s.meetingPolishOn.get() && s.meetingNotesCloudOn.get();
         }},
        {"footer cleared", [this] { model().footer.set(InterfaceText::verbatim("a model message")); },
         [](const PrefsState& s) { return s.footer.get().resolved().empty(); }},
        {"managed service", [] { (void)defaults().set("marlet.ai.backendURL", "https://ai.test"); },
         [](const PrefsState& s) { return s.managedServiceReady.get(); }},
        {"keep-awake",
         [] {
             // Not every stored value reaches the model as it is: the end time set last in this
             // block must still read as 0, with the orphan flag off. The status line is only
             // required to have some text, as its wording depends on state that this row does not
             // fix.
             StayAwake::setLidClosedEnabled(true);
             StayAwake::setHours(4);
             StayAwake::setBatteryFloor(30);
             StayAwake::setKeepDisplay(false);
             StayAwake::setMenuButtonEnabled(true);
             StayAwake::setUntil(812345678);
         },
         [](const PrefsState& s) {
             return s.stayAwakeOn.get() && s.stayAwakeHours.get() == 4 && s.stayAwakeFloor.get() == 30 &&
                    !s.stayAwakeKeepDisplay.get() && s.stayAwakeMenuButton.get() &&
                    !s.stayAwakeOrphan.get() && s.stayAwakeUntil.get() == 0 &&
                    !s.stayAwakeStatus.get().empty();
         }},
    };
    // Everything is arranged before the single reload. Reloading after each row would hide a row
    // that works only while later ones are unset.
    for (const Row& row : rows) {
        row.arrange();
    }
    controller->reloadState();
    // Uses EXPECT, so one wrong row does not hide the others, and the row's name is printed with
    // the failure.
    for (const Row& row : rows) {
        EXPECT_TRUE(row.holds(model())) << row.name;
    }
    // One reload must ask for exactly one examination, however many rows touch the microphone.
    EXPECT_EQ(micLevelChecks, 1) << "the microphone level examined again";
}

TEST_F(PrefsWindowReloadTest, TheWordCountLineCountsTheExceptionsAgainstTheListLimit) {
    // The language is set before the reload because the line is stored as finished text: it keeps
    // the language in which it was made.
    language("ru");
    controller->reloadState();
    EXPECT_EQ(model().layoutWordCount.get(), "Слов: 0 из 500.");
    language("en");
    // Refreshing the count alone must make the line again in the new language, without a full
    // reload. The exceptions are still empty, so only the words change and not the 0.
    controller->refreshWordCount();
    EXPECT_EQ(model().layoutWordCount.get(), "Words: 0 of 500.");
}

TEST_F(PrefsWindowReloadTest, FieldsOfTheWindowsOwnWorkKeepTheirValues) {
    // Each field below gets a recognisable value that no settings owner holds, so a reload that
    // reset or read it again would show.
    PrefsState& s = model();
    s.statsMonth.set(platform::Date{1234});
    s.statsRevision.set(7);
    s.stayAwakeError.set(InterfaceText::verbatim("armed badly"));
    s.diagnosticsSaveFailed.set(InterfaceText::verbatim("disk full"));
    s.progressShown.set(true);
    s.progressValue.set(0.5);
    s.progressText.set(InterfaceText::verbatim("half"));
    s.layoutWordInput.set("typed");
    s.layoutWordOutcome.set(InterfaceText::verbatim("added"));
    s.polishSentenceCapitalsOn.set(false);
    s.commandHistoryOn.set(false);
    s.updateStatus.set(InterfaceText::verbatim("checked"));
    // The busy flag decides the fate of the line set next: while it is on, a reload must leave the
    // status text alone.
    s.nativePilotBusy.set(true);
    s.nativePilotStatus.set(InterfaceText::verbatim("Downloading 40%"));
    // Set without any check having run. It must survive because the route in use here does not
    // need this sign-in.
    s.codexLoginState.set(CodexLoginState::signedInChatGPT);
    controller->reloadState();
    EXPECT_EQ(s.statsMonth.get(), platform::Date{1234});
    EXPECT_EQ(s.statsRevision.get(), 7);
    EXPECT_EQ(s.stayAwakeError.get().resolved(), "armed badly");
    EXPECT_EQ(s.diagnosticsSaveFailed.get().resolved(), "disk full");
    EXPECT_TRUE(s.progressShown.get());
    EXPECT_EQ(s.progressValue.get(), 0.5);
    EXPECT_EQ(s.progressText.get().resolved(), "half");
    EXPECT_EQ(s.layoutWordInput.get(), "typed");
    EXPECT_EQ(s.layoutWordOutcome.get().resolved(), "added");
    EXPECT_FALSE(s.polishSentenceCapitalsOn.get());
    EXPECT_FALSE(s.commandHistoryOn.get());
    EXPECT_EQ(s.updateStatus.get().value_or(InterfaceText()).resolved(), "checked");
    EXPECT_EQ(s.nativePilotStatus.get().resolved(), "Downloading 40%") << "a running install keeps its line";
    EXPECT_EQ(s.codexLoginState.get(), CodexLoginState::signedInChatGPT) << "the cloud route checks nothing";
    // The state above could also survive a check that is still unanswered, so this makes sure that
    // none was started.
    EXPECT_TRUE(codexAnswers.empty());
    // The other half of the busy rule: with the installation over, the next reload replaces the
    // kept line with the one worked out from the files.
    s.nativePilotBusy.set(false);
    controller->reloadState();
    EXPECT_EQ(s.nativePilotStatus.get().resolved(), controller->nativePilotStatusText().resolved());
}

// The streaming model counts as ready only with the runtime in the bundle and the whole verified
// download; each missing piece gives its own line.
TEST_F(PrefsWindowReloadTest, TheStreamingModelIsReadyOnlyWithItsRuntimeAndItsWholeVerifiedWeights) {
    // The expected hash and size are taken from this short text, so the verification runs in full
    // over a 16 byte file.
    const std::string weights = "stand-in weights";
    NativePilotAssets::useArtifactForTesting({"/weights.gguf", platform::Crypto::sha256Hex(weights),
                                              static_cast<std::int64_t>(weights.size()), 1});
    // The steps build on one another: each adds to the files left by those before it, and nothing
    // is cleared between them. Reordering them changes what each one tests.
    struct Step {
        const char* name;
        std::function<void()> arrange;
        bool ready;
        const char* status;
    };
    // With the runtime present and no weights at all the status is empty, since nothing has gone
    // wrong yet. The third step writes 8 of the 16 bytes, which counts as a broken download and
    // gets its own line.
    const Step steps[] = {
        {"no runtime", [] {}, false, "This Marlet build does not contain the streaming runtime."},
        {"no weights", [] { testing::writeFile(NativePilotAssets::runtimeLibraryURL(), "library"); }, false,
         ""},
        {"weights cut short", [] { testing::writeFile(NativePilotAssets::modelURL(), "stand-in"); }, false,
         "The streaming model is incomplete. Download it again."},
        {"weights whole and verified",
         [&] {
             // Replaces the short file with the whole text. The manifest beside it records the
             // same hash and size, and with both in place the model turns ready.
             testing::writeFile(NativePilotAssets::modelURL(), weights);
             testing::writeFile(NativePilotAssets::manifestURL(),
                                platform::Json{{"sha256", platform::Crypto::sha256Hex(weights)},
                                               {"bytes", static_cast<std::int64_t>(weights.size())}}
                                    .dump());
         },
         true, "Model downloaded"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The arrangement must come before the reload, as the model sees a change on disk only
        // when it reads the files again.
        step.arrange();
        controller->reloadState();
        EXPECT_EQ(model().nativePilotReady.get(), step.ready);
        EXPECT_EQ(model().nativePilotStatus.get().resolved(), step.status);
    }
}

TEST_F(PrefsWindowReloadTest, OnlyThePersonsOwnRouteChecksTheCodexSignInAndALaterCheckWins) {
    // This stored route is what makes a reload start a sign-in check; the test of the window's own
    // fields leaves it unset and expects none.
    ScreenCommandRouteStore::setPersonalCodex(true);
    (void)defaults().set("marlet.ai.backendURL", "https://ai.test");
    (void)defaults().set("marlet.ai.route", "userKey");
    // A definite state to begin with, so the change to "checking" below must come from the reload.
    model().codexLoginState.set(CodexLoginState::signedOut);
    controller->reloadState();
    EXPECT_EQ(model().commandRoute.get(), ScreenCommandRoute::personalCodex);
    EXPECT_FALSE(model().managedServiceReady.get()) << "the person's own key is not the managed service";
    // An assertion and not an expectation, because the callbacks are called by index further down.
    ASSERT_EQ(codexAnswers.size(), 1u);
    EXPECT_EQ(model().codexLoginState.get(), CodexLoginState::checking);
    // Starts a second check while the first is still unanswered, so two answers are now on their
    // way for one field.
    controller->reloadState();
    ASSERT_EQ(codexAnswers.size(), 2u);
    // Answered out of date on purpose. If the first answer were taken, the page would show signed
    // out while the newer check was still running.
    codexAnswers[0](CodexLoginState::signedOut);
    EXPECT_EQ(model().codexLoginState.get(), CodexLoginState::checking) << "the earlier check is stale";
    codexAnswers[1](CodexLoginState::signedInChatGPT);
    EXPECT_EQ(model().codexLoginState.get(), CodexLoginState::signedInChatGPT);
}

TEST_F(PrefsWindowReloadTest, WithoutAConfiguredAccountTheModelIsSignedOut) {
    // A signed-in mark with no account behind it. The reload must clear it, and so must the next
    // one, where an account is configured but signed out.
    model().marletAccountSignedIn.set(true);
    controller->reloadState();
    EXPECT_FALSE(model().marletAccountSignedIn.get());
    configureAccount(false);
    controller->reloadState();
    EXPECT_FALSE(model().marletAccountSignedIn.get());
    configureAccount(true);
    // The sheet is open when the account turns out to be signed in. refreshAccount must then do
    // three things without a full reload: mark the model, update the v4 info and close the sheet.
    controller->v4State().setOverlay(V4Overlay::signin());
    controller->refreshAccount();
    EXPECT_TRUE(model().marletAccountSignedIn.get());
    EXPECT_TRUE(controller->v4State().info.get().signedIn);
    EXPECT_EQ(controller->v4State().overlay.get(), std::nullopt) << "the sign-in sheet ends";
}

TEST_F(PrefsWindowReloadTest, SettingsOfTheWrongTypeReloadAsTheirOwnersReadThemAndStayAsTheyAre) {
    (void)defaults().set("appearance", 7);
    (void)defaults().set("dictationAudioDuckingEnabled", "yes");
    // Neither value is what the reload should end with, so the fields must really be read again: a
    // number is no appearance and falls back to system, and the text "yes" does not count as on.
    model().appearance.set(AppAppearance::dark);
    model().audioDuckingOn.set(true);
    controller->reloadState();
    EXPECT_EQ(model().appearance.get(), AppAppearance::system);
    EXPECT_FALSE(model().audioDuckingOn.get());
    // The unreadable settings stay in the store with their own types. A reload that saved its
    // fallback would overwrite what was there.
    EXPECT_EQ(defaults().integer("appearance"), 7) << "nothing written back";
    EXPECT_EQ(defaults().string("dictationAudioDuckingEnabled"), "yes");
    // Set before the window is shown, because the showing is what reads it. "Dict" matches no
    // stored identifier, so the home page ends on dictation.
    platform::Environment::current().set("MARLET_STAND_HOME_FEATURE", "Dict");
    controller->show();
    clock.runUntilIdle();
    EXPECT_EQ(controller->v4State().homeFeature.get(), V4HomeFeature::dictation) << "not a stored identifier";
}

} // namespace
} // namespace marlet
