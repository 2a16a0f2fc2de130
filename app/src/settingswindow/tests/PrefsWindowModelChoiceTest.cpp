/*
 * Checks how a speech language pick, a model chosen by hand and the switch to automatic choice
 * decide which recognition model is used. A test first arranges the stored choice and the usable
 * models, then calls the controller, which answers with a question, a download offer, a notice or
 * nothing. The fixture collects questions and offers, and the test answers them later through
 * their callbacks. This makes late answers testable: an answer counts only while its pick is the
 * latest. Results are read from the stored settings, the published state and the log.
 */
#include "common/RecognitionLanguage.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"
#include "tests/support/AppLog.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view parakeetID = "parakeet-tdt-v3";

class PrefsWindowModelChoiceTest : public testing::PrefsWindowModelsTest {
protected:
    // The token is kept as a member so that the observation lasts as long as the fixture whose
    // counter the callback increases.
    PrefsWindowModelChoiceTest() {
        menuUpdates = platform::NotificationCenter::defaultCenter().observe(
            std::string(PrefsWindow::modelMenuNeedsUpdate),
            [this](const platform::Notification&) { ++menuPosts; });
    }
    static platform::Defaults& defaults() { return platform::Defaults::standard(); }
    // The stored choice as the person left it: the model, automatic choice and the speech language.
    void arrange(std::string_view model, bool automatic, std::string_view language = "auto") {
        // Writes straight to the stores, past the controller, so no question, offer or log line of
        // a pick arises from it. The reload at the end brings the controller's state in line with
        // the stores.
        ModelChoice::storeSelectedID(model);
        DictationAutoModel::setEnabled(defaults(), automatic);
        RecognitionLanguage::setSelected(language);
        controller->reloadState();
    }
    PrefsState& model() { return controller->state(); }
    // Gives the lines logged so far in this test, not just those of the latest pick, so callers
    // compare against an earlier count.
    static std::vector<std::string> choiceLines() { return testing::AppLog::linesStarting("model choice: "); }

    platform::NotificationCenter::Token menuUpdates;
    int menuPosts = 0;
};

TEST_F(PrefsWindowModelChoiceTest, ALanguagePickTakesTheStepOfTheRuleWithItsLineAndItsPicker) {
    // What a pick puts before the person. Only with "nothing" is the picked language stored at
    // once; in the other cases the picker stays on what was stored before.
    enum class Shown { nothing, question, offer, notice };
    struct Case {
        std::string language;
        bool automatic;
        std::string current;
        // The model on which the offer to go back to Parakeet was refused; no value means that no
        // refusal is stored.
        std::optional<std::string> declinedOn;
        std::set<std::string> usable;
        std::string line;
        Shown shown;
        std::string picker; // the picker and the stored language afterwards
    };
    // The rows vary one condition at a time. Turkish on Parakeet wants q5: with q5 usable a
    // question appears, without it a download offer. German on q5 offers Parakeet only if
    // automatic choice is on, Parakeet is usable and no refusal is stored for q5; otherwise q5
    // stays and "de" is stored. A manually chosen Whisper or own model is kept for either
    // language.
    const Case cases[] = {
        {"tr",
         true,
         "parakeet-tdt-v3",
         std::nullopt,
         {"q5"},
         "model choice: automatic - speech language tr wants q5, asking",
         Shown::question,
         "auto"},
        {"tr",
         true,
         "parakeet-tdt-v3",
         std::nullopt,
         {},
         "model choice: automatic - speech language tr needs q5, offering the download",
         Shown::offer,
         "auto"},
        // A Parakeet model calls for Whisper even when the choice is manual.
        {"tr",
         false,
         "parakeet-tdt-v3",
         std::nullopt,
         {"q5"},
         "model choice: manual - speech language tr wants q5, asking",
         Shown::question,
         "auto"},
        {"tr",
         false,
         "turbo",
         std::nullopt,
         {"q5"},
         "model choice: manual - speech language tr keeps turbo",
         Shown::nothing,
         "tr"},
        {"tr",
         false,
         "my-own-model",
         std::nullopt,
         {"q5"},
         "model choice: manual - speech language tr keeps my-own-model",
         Shown::nothing,
         "tr"},
        {"tr",
         true,
         "my-own-model",
         std::nullopt,
         {},
         "model choice: automatic - speech language tr needs q5, offering the download",
         Shown::offer,
         "auto"},
        {"tr",
         true,
         "q5",
         std::nullopt,
         {"q5"},
         "model choice: automatic - speech language tr keeps q5",
         Shown::nothing,
         "tr"},
        {"de",
         true,
         "q5",
         std::nullopt,
         {"parakeet-tdt-v3"},
         "model choice: automatic - speech language de on q5, offering parakeet-tdt-v3",
         Shown::question,
         "auto"},
        {"de",
         true,
         "q5",
         "q5",
         {"parakeet-tdt-v3"},
         "model choice: automatic - speech language de keeps q5",
         Shown::nothing,
         "de"},
        {"de",
         true,
         "q5",
         std::nullopt,
         {},
         "model choice: automatic - speech language de keeps q5",
         Shown::nothing,
         "de"},
        {"de",
         false,
         "my-own-model",
         std::nullopt,
         {"parakeet-tdt-v3"},
         "model choice: manual - speech language de keeps my-own-model",
         Shown::nothing,
         "de"},
        {"de",
         true,
         "parakeet-tdt-v3",
         std::nullopt,
         {},
         "model choice: automatic - speech language de keeps "
         "parakeet-tdt-v3",
         Shown::notice,
         "auto"},
        {"auto",
         true,
         "q5",
         std::nullopt,
         {"parakeet-tdt-v3"},
         "model choice: automatic - speech language auto on q5, offering parakeet-tdt-v3",
         Shown::question,
         "auto"},
        {"auto",
         true,
         "parakeet-tdt-v3",
         std::nullopt,
         {},
         "model choice: automatic - speech language auto keeps parakeet-tdt-v3",
         Shown::nothing,
         "auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " on " + c.current + (c.automatic ? " automatic" : " manual"));
        arrange(c.current, c.automatic);
        // Written for every row, also when empty, because the rows share one store and the refusal
        // of an earlier row would otherwise silence a later question.
        DictationAutoModel::storeOfferDeclined(defaults(), c.declinedOn);
        usable = c.usable;
        // Questions, offers and log lines pile up over the rows, so each row measures only what it
        // adds.
        const std::size_t asked = questions.size();
        const std::size_t offered = offers.size();
        const std::size_t linesBefore = choiceLines().size();
        controller->confirmModelForLanguage(c.language);
        const std::vector<std::string> lines = choiceLines();
        ASSERT_GT(lines.size(), linesBefore);
        // The decision is the first new line, and the assertion above guards the index. More lines
        // may follow it: the notice row also logs that the language is recognised by itself.
        EXPECT_EQ(lines[linesBefore], c.line);
        EXPECT_EQ(questions.size() - asked, c.shown == Shown::question ? 1u : 0u);
        EXPECT_EQ(offers.size() - offered, c.shown == Shown::offer ? 1u : 0u);
        // The comparison is inverted: the text must be empty exactly when no notice is expected.
        // The clock stands still in this loop, so the row after the notice also shows that its
        // text is cleared without waiting for the timer.
        EXPECT_EQ(model().recogLangNotice.get().resolved().empty(), c.shown != Shown::notice);
        EXPECT_EQ(model().recogLang.get(), c.picker);
        EXPECT_EQ(RecognitionLanguage::selected(), c.picker);
        EXPECT_EQ(ModelChoice::selectedID(), c.current) << "a pick alone switches no model";
    }
}

TEST_F(PrefsWindowModelChoiceTest, TheQuestionsSayWhatChangesAndAPinnedLanguageIsLogged) {
    arrange(parakeetID, true);
    usable = {"q5"};
    controller->confirmModelForLanguage("tr");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title.resolved(), "Dictation in Turkish") << "named as its question names it";
    EXPECT_THAT(resolved(questions[0].lines),
                ElementsAre("For Turkish I will switch to Whisper: it is more accurate in this language.",
                            "The text will appear in full at the end, without typing as you speak."));
    EXPECT_EQ(questions[0].primary.resolved(), "OK");
    EXPECT_EQ(questions[0].secondary.resolved(), "Keep as it was");

    // A manual choice of turbo is kept for Polish, so the pick goes straight through to the stored
    // language and its log line.
    arrange("turbo", false);
    controller->confirmModelForLanguage("pl");
    EXPECT_EQ(testing::AppLog::linesStarting("recognition language: ").back(),
              "recognition language: pinned pl");
    controller->confirmModelForLanguage("auto");
    EXPECT_EQ(testing::AppLog::linesStarting("recognition language: ").back(),
              "recognition language: auto (by speech)");
}

TEST_F(PrefsWindowModelChoiceTest, TheRecognisedByItselfNoticeClearsAfterSixSecondsUnlessANewerPickShowsIt) {
    arrange(parakeetID, true);
    controller->confirmModelForLanguage("de");
    const std::string notice = "I recognize this language on my own, no need to pick it";
    EXPECT_EQ(model().recogLangNotice.get().resolved(), notice);
    EXPECT_EQ(
        testing::AppLog::count("model choice: speech language de on Parakeet - recognised by itself, the "
                               "picker stays on Automatic (notice shown)"),
        1);
    // 5.9 s and then 6.1 s after the pick bracket the six second limit.
    clock.advance(5.9);
    EXPECT_EQ(model().recogLangNotice.get().resolved(), notice);
    clock.advance(0.2);
    EXPECT_EQ(model().recogLangNotice.get().resolved(), "");

    // The first pick's notice would end at 6 s. The second pick comes at 4 s, so its own notice
    // ends at 10 s. The checks fall at 6.5 s, where the text must still stand, and at 10.5 s,
    // where it must be gone.
    controller->confirmModelForLanguage("de");
    clock.advance(4);
    controller->confirmModelForLanguage("pl");
    clock.advance(2.5);
    EXPECT_EQ(model().recogLangNotice.get().resolved(), notice)
        << "the first notice's clearing belongs to an older pick";
    clock.advance(4);
    EXPECT_EQ(model().recogLangNotice.get().resolved(), "");
}

TEST_F(PrefsWindowModelChoiceTest, AYesSwitchesWhileItsPickIsCurrentAndAnOlderAnswerDoesNothing) {
    arrange(parakeetID, true);
    usable = {"q5"};
    controller->confirmModelForLanguage("tr");
    // Parakeet recognises Polish by itself, so this pick adds no question, but it makes the
    // Turkish one outdated.
    controller->confirmModelForLanguage("pl");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(closing, ElementsAre("model question", "model question"))
        << "every pick closes the open question";
    // The outdated question can still be answered through its callback; the yes must neither
    // switch nor start a model.
    questions[0].accept();
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID);
    EXPECT_THAT(started, IsEmpty());

    controller->confirmModelForLanguage("tr");
    ASSERT_EQ(questions.size(), 2u);
    questions[1].accept();
    EXPECT_EQ(ModelChoice::selectedID(), "q5");
    EXPECT_EQ(RecognitionLanguage::selected(), "tr");
    EXPECT_EQ(model().recogLang.get(), "tr");
    EXPECT_THAT(started, ElementsAre("q5"));
    // One post in total, so the outdated yes above did not ask for a menu update either.
    EXPECT_EQ(menuPosts, 1);
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…");
    EXPECT_EQ(testing::AppLog::count("model choice: automatic - speech language tr -> q5"), 1);

    // Automatic choice switched off while the question was open: the yes no longer applies.
    arrange(parakeetID, true);
    controller->confirmModelForLanguage("ja");
    // Changed in the defaults alone, without telling the controller, so the yes has to read the
    // setting when it arrives and not rely on its value when the question was asked.
    DictationAutoModel::setEnabled(defaults(), false);
    questions.back().accept();
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID);
}

TEST_F(PrefsWindowModelChoiceTest, KeepingTheModelShowsTheStoredLanguageAgain) {
    arrange(parakeetID, true);
    usable = {"q5"};
    controller->confirmModelForLanguage("tr");
    questions.back().decline();
    EXPECT_EQ(testing::AppLog::count(
                  "model choice: automatic - speech language tr declined q5, keeps parakeet-tdt-v3"),
              1);
    // Turkish was never stored while the question was open, so declining returns the picker to
    // "auto".
    EXPECT_EQ(model().recogLang.get(), "auto");
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID);
}

TEST_F(PrefsWindowModelChoiceTest, AnOfferedModelSwitchesOnArrivalOnlyForTheLatestPick) {
    arrange(parakeetID, true);
    // No model is usable here, so the pick leads to an offer to download q5 and not to a question.
    controller->confirmModelForLanguage("tr");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].language, "tr");
    // The same two sentences the question shows as separate lines, joined here by a space.
    EXPECT_EQ(offers[0].text,
              "For Turkish I will switch to Whisper: it is more accurate in this language. The "
              "text will appear in full at the end, without typing as you speak.");
    // This newer pick takes the place of the Turkish one, so the arrival of q5 below may only be
    // logged.
    controller->confirmModelForLanguage("pl");
    EXPECT_EQ(model().recogLangNotice.get().resolved(),
              "I recognize this language on my own, no need to pick it");
    downloaded = {"q5"};
    offers[0].onReady();
    EXPECT_EQ(testing::AppLog::count(
                  "model choice: automatic - q5 arrived after a later language pick, not switching"),
              1);
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID);

    controller->confirmModelForLanguage("tr");
    ASSERT_EQ(offers.size(), 2u);
    downloaded = {};
    // The arrival is reported while q5 is absent from the downloaded models. The switch must check
    // for the model itself, and this attempt must not use up the offer: the same callback succeeds
    // once q5 is there.
    offers[1].onReady();
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID) << "a model not on disk switches nothing";
    downloaded = {"q5"};
    offers[1].onReady();
    EXPECT_EQ(ModelChoice::selectedID(), "q5");
    EXPECT_EQ(RecognitionLanguage::selected(), "tr");
}

TEST_F(PrefsWindowModelChoiceTest, StayingOnWhisperIsRememberedForThatModelAndPinsTheLanguage) {
    arrange("q5", true, "tr");
    usable = {std::string(parakeetID)};
    controller->confirmModelForLanguage("de");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title.resolved(), "Go back to Parakeet?");
    EXPECT_EQ(questions[0].secondary.resolved(), "Stay on Whisper");
    questions[0].decline();
    // The refusal is stored under the current model, q5, and not under the language. The picked
    // language is stored as well, unlike after declining a switch to Whisper, which keeps the old
    // language.
    EXPECT_EQ(DictationAutoModel::offerDeclinedOn(defaults()), "q5");
    EXPECT_EQ(RecognitionLanguage::selected(), "de");
    EXPECT_EQ(testing::AppLog::linesStarting("recognition language: ").back(),
              "recognition language: pinned de");
    EXPECT_EQ(testing::AppLog::count(
                  "model choice: automatic - speech language de declined parakeet-tdt-v3, keeps q5"),
              1);
    controller->confirmModelForLanguage("de");
    EXPECT_EQ(questions.size(), 1u) << "the refusal holds while q5 stays selected";

    // A different language brings no question either, because the refusal belongs to q5. Only
    // clearing it below lets the offer return.
    controller->confirmModelForLanguage("fr");
    EXPECT_EQ(questions.size(), 1u);
    DictationAutoModel::storeOfferDeclined(defaults(), std::nullopt);
    controller->confirmModelForLanguage("fr");
    ASSERT_EQ(questions.size(), 2u);
    questions[1].accept();
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID);
    EXPECT_EQ(RecognitionLanguage::selected(), "auto") << "Parakeet hears the language itself";
}

TEST_F(PrefsWindowModelChoiceTest, ChoosingAModelByHandTellsWhyItCannotServeOrFetchesIt) {
    struct Case {
        std::string id;
        std::string language;
        bool sherpaLoaded;
        std::string footer;
    };
    // Both rows choose Parakeet while it counts as usable. The first is refused because the sherpa
    // library is not loaded, the second because a fixed language is stored although the library is
    // loaded.
    const Case refusals[] = {
        {std::string(parakeetID), "auto", false,
         "This version of Marlet does not support this model. Choose another one."},
        {std::string(parakeetID), "de", true, "For this model, first set the language to “Automatic”."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.footer);
        arrange("turbo", true, c.language);
        sherpaLoaded = c.sherpaLoaded;
        usable = {c.id};
        // Taken before the refused choice to show that it does not count as a new pick, since a
        // new pick would make open questions and offers outdated.
        const std::int64_t pick = controller->automaticOfferPick();
        controller->chooseModel(c.id, false);
        EXPECT_EQ(model().footer.get().resolved(), c.footer);
        EXPECT_EQ(ModelChoice::selectedID(), "turbo");
        EXPECT_TRUE(DictationAutoModel::isEnabled(defaults())) << "nothing else changes";
        EXPECT_EQ(controller->automaticOfferPick(), pick);
    }

    arrange("turbo", true);
    usable = {"turbo", "tiny"};
    // A choice by hand that succeeds also turns automatic choice off, both in the defaults and in
    // the published state.
    controller->chooseModel("tiny", false);
    EXPECT_EQ(ModelChoice::selectedID(), "tiny");
    EXPECT_FALSE(DictationAutoModel::isEnabled(defaults()));
    EXPECT_FALSE(model().modelAutomatic.get());
    EXPECT_THAT(started, ElementsAre("tiny"));
    EXPECT_EQ(model().footer.get().resolved(), "Starting the model…");

    // The selected model again, its file gone: it is fetched.
    usable = {};
    // Being selected already is no reason to do nothing: the model is no longer usable, so it has
    // to be downloaded again.
    controller->chooseModel("tiny", false);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_TRUE(model().progressShown.get());
    EXPECT_FALSE(model().modelsEnabled.get());
    // No model is usable at this point, so without the block during a download this choice would
    // start a second one. The switch to automatic below is held back in the same way.
    controller->chooseModel("turbo", false);
    EXPECT_EQ(downloads.size(), 1u) << "no model action while a download runs";
    controller->setModelAutomatic();
    EXPECT_FALSE(DictationAutoModel::isEnabled(defaults()));
}

TEST_F(PrefsWindowModelChoiceTest, TheModelManagerAsksForAModelThatServesWithoutTheBridge) {
    arrange("turbo", false);
    usable = {std::string(parakeetID)}; // through the streaming bridge only
    // With false as the second argument a model usable through the bridge is enough, so it is
    // selected without a download.
    controller->chooseModel(std::string(parakeetID), false);
    EXPECT_EQ(ModelChoice::selectedID(), parakeetID);
    EXPECT_THAT(downloads, IsEmpty());

    arrange("turbo", false);
    // The same model is still reported usable. Only the second argument differs, and it leads to a
    // download while turbo stays selected until that ends.
    controller->chooseModel(std::string(parakeetID), true);
    EXPECT_EQ(ModelChoice::selectedID(), "turbo");
    EXPECT_EQ(downloads.size(), 1u);
}

TEST_F(PrefsWindowModelChoiceTest, AutomaticChoiceForgetsTheRefusalAndDecidesForTheStoredLanguage) {
    // The stored language is Turkish on a manual turbo, a combination a manual choice simply
    // keeps. Turning automatic choice on applies the rule again without a new pick, and Turkish
    // then calls for q5.
    arrange("turbo", false, "tr");
    DictationAutoModel::storeOfferDeclined(defaults(), "turbo");
    usable = {"q5"};
    controller->setModelAutomatic();
    EXPECT_TRUE(DictationAutoModel::isEnabled(defaults()));
    EXPECT_EQ(DictationAutoModel::offerDeclinedOn(defaults()), std::nullopt);
    EXPECT_EQ(testing::AppLog::count("model choice: automatic (follows the speech language)"), 1);
    EXPECT_EQ(questions.size(), 1u) << "Turkish now asks for q5";
    EXPECT_TRUE(model().modelAutomatic.get());
}

} // namespace
} // namespace marlet
