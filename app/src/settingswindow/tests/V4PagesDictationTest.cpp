/*
 * Draws the Dictation settings page over the controller's real model and checks it from both ends:
 * model values set by hand must show the right rows, texts and menus, and presses and menu picks
 * must arrive in the defaults, the log, the recorded installs or the revealed files. Clicks and
 * menu picks are followed by running the clock until idle where their effect is awaited. One test
 * leaves the controller out and expects nothing to be stored or logged. The last fixture covers
 * the two text format switches, which need no controller and work on the defaults directly.
 */
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "common/OnboardingMilestones.hpp"
#include "common/RecognitionLanguage.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "dictation/Recordings.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/pages/V4DictationFormatRows.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"
#include "tests/support/TestFiles.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::ElementsAre;

// A page built again whenever what it reads changes, as the root builds it.
struct DictationPageView {
    // Held by value, while the states, the controller and the local settings inside are pointers
    // to objects the fixture owns; those outlive a host kept in a test's body.
    V4Pages pages;
    // Names the page to build, so one view serves Dictation and Shortcuts alike.
    ui::View (V4Pages::*build)() const;
    ui::View body() const { return (pages.*build)(); }
};

// The Dictation page drawn alone over the controller's model, tall enough to show it whole.
class V4PagesDictationTest : public testing::PrefsWindowModelsTest {
protected:
    V4PagesDictationTest() { platform::Environment::current().set("MARLET_STAND_MIC", ""); }
    PrefsState& model() { return controller->state(); }
    // Takes another page's builder when a test wants to see a change made on Dictation appear
    // elsewhere; both pages then share the same model and local settings.
    std::shared_ptr<ui::HostingWindow> page(ui::View (V4Pages::*build)() const = &V4Pages::dictation) {
        return show(
            DictationPageView{{&model(), &controller->v4State(), &local, controller.get(), light}, build},
            {{0, 0}, {640, 1800}});
    }
    static bool has(ui::HostingWindow& host, std::string_view text) { return host.findText(text) != nullptr; }
    // The titles of a pop-up's menu, picking `choose` when it is given.
    std::vector<std::string> menu(ui::HostingWindow& host, std::string_view popUp,
                                  std::optional<std::string> choose = std::nullopt) {
        std::vector<std::string> titles;
        // Must be set before the click that opens the menu. The callback holds references to this
        // call's locals, so the menu has to open before the function returns; for a pop-up
        // expected to stay shut, click it directly instead.
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
            titles = open.titles();
            // A pick is given by title, such as "100%", or by place counted from zero: "#0" in the
            // model menu is Automatic and "#4" is Whisper tiny. Either way the menu ends here, by
            // a pick or by being dismissed.
            if (choose) {
                open.click(*choose);
            } else {
                open.dismiss();
            }
        });
        click(host, popUp);
        // Lets the opening and the pick run to their end, so the titles are filled and the effects
        // of the pick can be checked on return.
        clock.runUntilIdle();
        return titles;
    }
    // With a file at this path a press of Download records an install; without it the press
    // records none.
    static void runtimePresent() { testing::writeFile(NativePilotAssets::runtimeLibraryURL(), "library"); }

    // Both effects do nothing, so a change of the local settings stays within the model and the
    // defaults.
    V4Local local{V4Local::Effects{[] {}, [] {}}};
};

TEST_F(V4PagesDictationTest, PressToToggleChangesTheHeroTheHintAndTheShortcutsPage) {
    auto host = page();
    EXPECT_TRUE(has(*host,
                    "Hold right Command and speak — the text appears in any app. Speech is recognized on "
                    "this Mac and never leaves it."));
    EXPECT_TRUE(has(*host, "Speak while holding the key"));
    click(*host, "Press to toggle");
    clock.runUntilIdle();
    // The mode changes in two places, the local settings the page reads and the defaults that keep
    // it. The same host is then read again, so the new texts also prove that the page redrew
    // itself.
    EXPECT_EQ(local.mode(), DictationInputMode::toggle);
    EXPECT_EQ(platform::Defaults::standard().string(DictationInputMode::defaultsKey), "toggle");
    EXPECT_TRUE(has(*host,
                    "Press right Command, speak, press it again — the text appears in any app. Speech is "
                    "recognized on this Mac and never leaves it."));
    EXPECT_TRUE(has(*host, "Hold until you finish speaking, or press and release; Enter finishes and sends"));
    EXPECT_TRUE(has(*page(&V4Pages::keys), "Hold and speak; or press, speak, press again"));
}

TEST_F(V4PagesDictationTest, TheModelDownloadRowShowsOnlyForAMissingParakeetModelThatWasAskedFor) {
    struct Case {
        std::string name;
        std::string engine;
        bool ready;
        bool busy;
        bool asked;
        // Three answers, not two: no value means the question was never answered, false that the
        // download was declined, true that it was accepted. Declining brings the offer up even
        // when live typing was not asked for; the other two do not.
        std::optional<bool> onboardingAnswer;
        // The row's title, or no value when the row must be absent.
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"asked", "parakeet", false, false, true, std::nullopt, "Live typing needs a model"},
        {"never asked", "parakeet", false, false, false, std::nullopt, std::nullopt},
        {"declined at the first run", "parakeet", false, false, false, false, "Live typing needs a model"},
        {"accepted at the first run", "parakeet", false, false, false, true, std::nullopt},
        {"ready", "parakeet", true, false, true, std::nullopt, std::nullopt},
        {"another engine", "nemotron", false, false, true, std::nullopt, std::nullopt},
        {"downloading", "parakeet", true, true, false, std::nullopt, "Downloading the model…"},
    };
    // The order of precedence the cases pin down: a running download shows its own row even with a
    // model ready and nothing asked, a ready model hides the offer, and an engine other than
    // parakeet hides it too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model().nativePilotEngine.set(c.engine);
        model().nativePilotReady.set(c.ready);
        model().nativePilotBusy.set(c.busy);
        // 42.49% must read as 42%. It is set for every case, so the percentage's absence in the
        // others comes from busy being false and not from missing progress.
        model().nativePilotProgress.set(0.4249);
        local.liveTextAsked.set(c.asked);
        // The answer lives in the defaults and would carry over to the next case, so a case
        // without one removes it.
        if (c.onboardingAnswer) {
            ASSERT_TRUE(platform::Defaults::standard().set(OnboardingMilestones::downloadChoiceKey,
                                                           *c.onboardingAnswer));
        } else {
            ASSERT_TRUE(platform::Defaults::standard().remove(OnboardingMilestones::downloadChoiceKey));
        }
        auto host = page();
        // An empty label equals neither text, so such a case expects both rows to be missing.
        EXPECT_EQ(has(*host, "Live typing needs a model"), c.label == "Live typing needs a model");
        EXPECT_EQ(has(*host, "Downloading the model…"), c.label == "Downloading the model…");
        EXPECT_EQ(has(*host, "Download"), c.label == "Live typing needs a model")
            << "no button while downloading";
        EXPECT_EQ(has(*host, "42%"), c.busy);
    }
    // The last case leaves busy and ready on; both go off again so that the offer, with its size
    // or status line, can show.
    model().nativePilotBusy.set(false);
    model().nativePilotReady.set(false);
    model().nativePilotEngine.set("parakeet");
    local.liveTextAsked.set(true);
    EXPECT_TRUE(has(*page(), "Download once — 714 MB"));
    model().nativePilotStatus.set(
        InterfaceText::verbatim("The streaming model is incomplete. Download it again."));
    EXPECT_TRUE(has(*page(), "The streaming model is incomplete. Download it again."));
}

TEST_F(V4PagesDictationTest, SwitchingLiveTypingOnKeepsTheOfferAndDownloadWaitsForTheRuntime) {
    auto host = page();
    EXPECT_FALSE(has(*host, "Live typing needs a model"));
    // The press is remembered as a wish even though the switch cannot stay on without a model, and
    // that wish is what brings the offer up on the page already shown.
    click(*host, "prefs-dictation-live-typing");
    clock.runUntilIdle();
    EXPECT_TRUE(local.liveTextAsked.get());
    EXPECT_FALSE(model().nativePilotOn.get()) << "no model: the switch springs back";
    ASSERT_TRUE(has(*host, "Live typing needs a model"));
    click(*host, "Download");
    clock.runUntilIdle();
    // The press is dropped, not queued: once the library is there it takes a new press to start
    // the one install.
    EXPECT_TRUE(installs.empty()) << "the runtime library is missing from the bundle";

    runtimePresent();
    auto ready = page();
    click(*ready, "Download");
    clock.runUntilIdle();
    EXPECT_EQ(installs.size(), 1u);
    EXPECT_TRUE(has(*ready, "Downloading the model…"));
}

TEST_F(V4PagesDictationTest, TheModelPopUpOffersTheCatalogueAndIsClosedWhileAModelDownloads) {
    // Automatic names the model it stands for, so with q5 set the first title carries that model's
    // name while q5 also keeps its own entry further down.
    model().modelID.set("q5");
    model().modelAutomatic.set(true);
    auto host = page();
    EXPECT_THAT(menu(*host, "prefs-dictation-model"),
                ElementsAre("Automatic · Whisper large-v3-turbo · Q5_0", "Whisper large-v3-turbo · 1.5 GB",
                            "Whisper large-v3-turbo · Q5_0 · 547 MB", "Whisper large-v3 · Q5_0 · 1 GB",
                            "Whisper tiny · 74 MB", "Parakeet TDT 0.6b v3 · int8 ONNX · 642 MB"));
    usable = {"tiny"};
    // Entry 4, counted from zero with Automatic as 0, is Whisper tiny; the id stored is the short
    // one, not the title.
    menu(*host, "prefs-dictation-model", "#4");
    EXPECT_EQ(ModelChoice::selectedID(), "tiny");

    model().modelsEnabled.set(false);
    auto busy = page();
    // Counted after the earlier menus, so the check asks whether this click opened one more. The
    // dimming is checked as well, since the pop-up must also look closed.
    const int opened = desktop.menus().menusOpened();
    click(*busy, "prefs-dictation-model");
    clock.runUntilIdle();
    EXPECT_EQ(desktop.menus().menusOpened(), opened) << "the pop-up cannot be opened";
    EXPECT_NE(ui::dumpTree(node(*busy, "prefs-dictation-model")).find("opacity=0.5"), std::string::npos);
}

TEST_F(V4PagesDictationTest, TheRecognitionGroupShowsTheListingTheDownloadAndTheFooter) {
    // Loading with an empty listing is the one state here that shows the calculating text; loading
    // stays on below while the listing fills.
    model().modelStorageLoading.set(true);
    model().modelStorageItems.set({});
    EXPECT_TRUE(has(*page(), "Calculating…"));
    RecognitionStorage::Item stored;
    stored.bytes = 400;
    // Two items of 400 bytes: the page shows their sum, 800 B.
    model().modelStorageItems.set({stored, stored});
    auto host = page();
    EXPECT_FALSE(has(*host, "Calculating…")) << "a listing already shown stays while the next one runs";
    EXPECT_TRUE(has(*host, "800 B"));
    EXPECT_FALSE(has(*host, "Downloading the model…"));

    model().progressShown.set(true);
    // 25.6% is shown rounded, as 26%; cutting off the fraction would give 25%.
    model().progressValue.set(0.256);
    model().footer.set(InterfaceText::verbatim("Starting the model…"));
    auto downloading = page();
    EXPECT_TRUE(has(*downloading, "Downloading the model…")) << "no progress text yet";
    EXPECT_TRUE(has(*downloading, "26%"));
    EXPECT_TRUE(has(*downloading, "Starting the model…"));
    click(*downloading, "Manage models…");
    EXPECT_EQ(controller->v4State().overlay.get(), V4Overlay::models());
}

TEST_F(V4PagesDictationTest, TheLanguagePickGoesToTheModelDecision) {
    auto host = page();
    const std::vector<std::string> titles = menu(*host, "prefs-dictation-language", "#5");
    // Stops here if the menu did not open or came up short, since the entry at 1 is read below.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(std::ranges::count(titles, "Automatic"), 1);
    EXPECT_EQ(titles.front(), "Automatic");
    EXPECT_EQ(titles[1], "English");
    // Automatic and 16 languages.
    EXPECT_EQ(titles.size(), 17u);
    EXPECT_EQ(titles.back(), "Ελληνικά") << "every language by its own name";
    // The pick must go on to the decision about the model, which counts it; without a controller
    // this count stays at 0.
    EXPECT_EQ(controller->automaticOfferPick(), 1) << "Deutsch was decided";
}

TEST_F(V4PagesDictationTest, TheLevelTargetsHoldTheStoredOneAndFollowWhatTheMicrophoneAllows) {
    struct Case {
        int target;
        // No value means it is not known whether the microphone allows a change, and the page then
        // behaves as if it did. A plain false takes the target row away and changes the hint, even
        // with the switch on.
        std::optional<bool> adjustable;
        bool on;
        std::vector<std::string> options; // empty: no "Raise up to" row
        std::string hint;
    };
    // A stored target outside the usual steps gets its own entry in order: 85 stands between 80%
    // and 90%. A target of 90 is already a step and is not listed twice.
    const Case cases[] = {
        {85,
         true,
         true,
         {"60%", "70%", "80%", "85%", "90%", "100%"},
         "Sets the Mac's input level before dictation and leaves it there"},
        {90,
         std::nullopt,
         true,
         {"60%", "70%", "80%", "90%", "100%"},
         "Sets the Mac's input level before dictation and leaves it there"},
        {90, std::nullopt, false, {}, "Sets the Mac's input level before dictation and leaves it there"},
        {90, false, true, {}, "This microphone has no adjustable input level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        model().micInputLevelTarget.set(c.target);
        model().micInputLevelAdjustable.set(c.adjustable);
        model().micInputLevelOn.set(c.on);
        auto host = page();
        EXPECT_TRUE(has(*host, c.hint));
        // The menu is opened only when the row is expected, as there is no pop-up to click
        // otherwise.
        EXPECT_EQ(has(*host, "Raise up to"), !c.options.empty());
        if (!c.options.empty()) {
            EXPECT_EQ(menu(*host, "prefs-dictation-mic-target"), c.options);
        }
    }
}

TEST_F(V4PagesDictationTest, TheStorageButtonsWaitForBytesAndTheHistoryRowOpensTheList) {
    testing::writeFile(platform::Files::temporaryDirectory() / "marlet_rec_1_1.wav", "r");
    testing::writeFile(Recordings::folderPath() / "saved.wav", "s");
    // The files exist on disk while the model says 0 bytes, so nothing revealed means that the
    // buttons go by the model's sizes.
    model().dictationStorage.set({.saved = 0, .temporary = 0, .history = 0});
    auto empty = page();
    click(*empty, "prefs-dictation-saved-audio");
    click(*empty, "prefs-dictation-temporary-audio");
    clock.runUntilIdle();
    EXPECT_TRUE(revealed.empty()) << "both are disabled at 0 bytes";

    model().dictationStorage.set({.saved = 1, .temporary = 1, .history = 2048});
    model().dictationHistoryCount.set(7);
    auto host = page();
    click(*host, "prefs-dictation-saved-audio");
    click(*host, "prefs-dictation-temporary-audio");
    clock.runUntilIdle();
    // One reveal for each press, in the order of the presses: saved audio first, temporary audio
    // second. The assertion guards the index below.
    ASSERT_EQ(revealed.size(), 2u);
    EXPECT_THAT(revealed[1],
                ElementsAre((platform::Files::temporaryDirectory() / "marlet_rec_1_1.wav").string()));
    // The count comes from its own model value, 7, and the size from 2048 bytes.
    EXPECT_TRUE(has(*host, "7 · ≈ 2 KB"));
    EXPECT_TRUE(has(*host, "Up to 50 on this Mac"));
    // Opening history from here must land on the phrases, so a different tab is set first to make
    // the change visible.
    controller->v4State().historyTab.set("clipboard"); // the tab shown last
    click(*host, "Open history");
    clock.runUntilIdle();
    EXPECT_EQ(controller->v4State().page(), V4Page::history);
    EXPECT_EQ(controller->v4State().historyTab.get(), "phrases");
}

TEST_F(V4PagesDictationTest, EachMicrophoneAndHistorySwitchFlipsItsOwnSettingOnly) {
    struct Case {
        const char* identifier;
        std::string_view key;
        // The value after one press from an unset key. It also tells the default: the input level
        // and the history start on and store false, ducking starts off and stores true.
        bool stored;
        const char* line;
    };
    const Case cases[] = {
        {"prefs-dictation-mic-level", MicInputLevelPreferences::enabledKey, false,
         "microphone input level: disabled"},
        {"prefs-dictation-ducking", DictationAudioDuckingPreferences::enabledKey, true,
         "audio ducking: enabled"},
        {"prefs-dictation-history", DictationHistory::enabledKey, false, "dictations: saving off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // Clears all three keys and not just the one under test, or the value written by the case
        // before would look like a stray write in this one.
        for (const Case& other : cases) {
            ASSERT_TRUE(platform::Defaults::standard().remove(other.key));
        }
        // The model has to take up the cleared keys before the page is built, since the switch
        // flips from what the model says.
        controller->reloadState();
        model().micInputLevelAdjustable.set(std::nullopt);
        auto host = page();
        click(*host, c.identifier);
        clock.runUntilIdle();
        for (const Case& other : cases) {
            // Both loops walk the same array by reference, so equal addresses mark the case's own
            // key. That key must hold the new value and the other two must still be unset.
            EXPECT_EQ(platform::Defaults::standard().boolValue(other.key),
                      &other == &c ? std::optional(c.stored) : std::nullopt)
                << other.key;
        }
        EXPECT_EQ(logLines().back(), c.line);
    }

    // A microphone whose level cannot be set keeps the switch from changing it.
    ASSERT_TRUE(platform::Defaults::standard().remove(MicInputLevelPreferences::enabledKey));
    controller->reloadState();
    // Not known, as in the loop above, lets the switch work; a plain false blocks it, and the key
    // stays unset.
    model().micInputLevelAdjustable.set(false);
    auto fixed = page();
    click(*fixed, "prefs-dictation-mic-level");
    clock.runUntilIdle();
    EXPECT_EQ(platform::Defaults::standard().boolValue(MicInputLevelPreferences::enabledKey), std::nullopt);
}

TEST_F(V4PagesDictationTest, TheTargetAndTheAutomaticModelPicksReachTheController) {
    controller->reloadState();
    model().micInputLevelOn.set(true);
    model().micInputLevelAdjustable.set(true);
    model().micInputLevelTarget.set(65);
    // Starts from a model chosen by hand, so picking the first entry is a real change to
    // automatic.
    model().modelAutomatic.set(false);
    auto host = page();
    // Picked by its title; the percent sign is dropped on the way and the number 100 is stored.
    menu(*host, "prefs-dictation-mic-target", "100%");
    EXPECT_EQ(platform::Defaults::standard().integer(MicInputLevelPreferences::targetPercentKey), 100);
    EXPECT_EQ(logCount("microphone input level: target 100%"), 1);

    menu(*host, "prefs-dictation-model", "#0");
    EXPECT_EQ(platform::Defaults::standard().boolValue(DictationAutoModel::enabledKey), true);
    EXPECT_EQ(logCount("model choice: automatic (follows the speech language)"), 1);
}

TEST_F(V4PagesDictationTest, WithoutAControllerNoPickOrPressStoresOrLogs) {
    controller->reloadState();
    testing::writeFile(platform::Files::temporaryDirectory() / "marlet_rec_1_1.wav", "r");
    // Puts the controls in a state where a press counts: the target row needs the switch on and an
    // adjustable microphone, the model pop-up needs models enabled, and the audio buttons need
    // more than 0 bytes. Otherwise a disabled control would pass for a missing controller.
    model().micInputLevelOn.set(true);
    model().micInputLevelAdjustable.set(true);
    model().modelsEnabled.set(true);
    model().dictationStorage.set({.saved = 1, .temporary = 1, .history = 0});
    // Taken after the setup, which may log lines of its own; from here on the log must not grow.
    const std::size_t logged = logLines().size();
    // Built by hand because page() passes the controller.
    auto host = show(
        DictationPageView{{&model(), &controller->v4State(), &local, nullptr, light}, &V4Pages::dictation},
        {{0, 0}, {640, 1800}});
    for (const char* identifier :
         {"prefs-dictation-mic-level", "prefs-dictation-ducking", "prefs-dictation-history",
          "prefs-dictation-saved-audio", "prefs-dictation-temporary-audio"}) {
        click(*host, identifier);
    }
    click(*host, "Open history");
    click(*host, "Manage models…");
    clock.runUntilIdle();
    EXPECT_EQ(controller->v4State().page(), V4Page::home) << "no page opened";
    EXPECT_FALSE(controller->v4State().overlay.get()) << "no sheet opened";
    for (const auto& [popUp, item] :
         {std::pair{"prefs-dictation-language", "#5"}, std::pair{"prefs-dictation-model", "#4"},
          std::pair{"prefs-dictation-mic-target", "100%"}}) {
        // The menus still open and list their entries. This proves that the pick was made and then
        // dropped, rather than never offered.
        EXPECT_FALSE(menu(*host, popUp, item).empty()) << popUp;
    }
    for (const std::string_view key :
         {MicInputLevelPreferences::enabledKey, MicInputLevelPreferences::targetPercentKey,
          DictationAudioDuckingPreferences::enabledKey, DictationHistory::enabledKey,
          DictationAutoModel::enabledKey, RecognitionLanguage::defaultsKey}) {
        // Asks for a value of any type, as these keys hold booleans, a number and text.
        EXPECT_FALSE(platform::Defaults::standard().object(key).has_value()) << key;
    }
    EXPECT_TRUE(revealed.empty());
    EXPECT_EQ(controller->automaticOfferPick(), 0);
    EXPECT_EQ(logLines().size(), logged);
}

// The two text format switches over the dictation output's keys.
class V4DictationFormatRowsTest : public testing::SettingsWindowTest {
protected:
    static bool has(ui::HostingWindow& host, std::string_view text) { return host.findText(text) != nullptr; }
    std::shared_ptr<ui::HostingWindow> rows() {
        // The rows get nothing but the palette: they read and write the defaults themselves, which
        // is why this fixture needs no page model.
        return show(V4DictationFormatRows{light}, {{0, 0}, {640, 200}});
    }
    static std::optional<bool> stored(std::string_view key) {
        return platform::Defaults::standard().boolValue(key);
    }
    // A switch is found by the key it writes, so the identifier follows from the key and the tests
    // need no second list of names.
    static std::string switchOf(std::string_view key) { return "prefs-format-" + std::string(key); }
};

TEST_F(V4DictationFormatRowsTest, EachSwitchWritesItsOwnKeyStraightThrough) {
    using namespace DictationOutputFormat;
    auto host = rows();
    EXPECT_TRUE(has(*host, "No leading capital"));
    click(*host, switchOf(noLeadingCapitalKey));
    clock.runUntilIdle();
    EXPECT_EQ(stored(noLeadingCapitalKey), true) << "off while neither key is set";
    EXPECT_EQ(stored(noFinalPeriodKey), std::nullopt) << "the other key is never written";
    click(*host, switchOf(noLeadingCapitalKey));
    clock.runUntilIdle();
    EXPECT_EQ(stored(noLeadingCapitalKey), false) << "the key stays, false";
    // A key never set loads as false, the same as one stored as false, so the options cannot tell
    // the two apart; the raw checks above can.
    EXPECT_EQ(Options::load(platform::Defaults::standard()), (Options{false, false}));
    click(*host, switchOf(noFinalPeriodKey));
    clock.runUntilIdle();
    // The first option is the leading capital, the second the final period. Only the second has
    // changed.
    EXPECT_EQ(Options::load(platform::Defaults::standard()), (Options{false, true}));
}

TEST_F(V4DictationFormatRowsTest, TheSwitchesReadTheKeysWhenShownAndNotAgain) {
    using namespace DictationOutputFormat;
    ASSERT_TRUE(platform::Defaults::standard().set(noFinalPeriodKey, true));
    // From here the switch keeps its own copy, on. The first press writes off and the second on,
    // whatever was stored in between; had it read the key at the press, the first would have
    // written on.
    auto host = rows();
    // Another writer meanwhile: the switch still shows on and its press writes off.
    ASSERT_TRUE(platform::Defaults::standard().set(noFinalPeriodKey, false));
    click(*host, switchOf(noFinalPeriodKey));
    clock.runUntilIdle();
    EXPECT_EQ(stored(noFinalPeriodKey), false);
    click(*host, switchOf(noFinalPeriodKey));
    clock.runUntilIdle();
    EXPECT_EQ(stored(noFinalPeriodKey), true);
    // The key holds true at this point, so fresh rows start on and one press stores false.
    auto again = rows();
    click(*again, switchOf(noFinalPeriodKey));
    clock.runUntilIdle();
    EXPECT_EQ(stored(noFinalPeriodKey), false) << "shown anew, the rows read the key again";
}

} // namespace
} // namespace marlet
