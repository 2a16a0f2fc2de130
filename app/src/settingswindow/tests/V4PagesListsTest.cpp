/*
 * Checks the lists on the exclusions and words pages: excluded apps, excepted words, replacement
 * rules, vocabulary and learned corrections. The tests press rows and buttons by label, then
 * compare the model with what is drawn. Learned corrections live in a shared store outside the
 * model, so a test that changes them under an open page raises `learnedRevision` to have the page
 * read them again.
 */
#include "dictation/DictationLearningStore.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosting.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <tuple>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class V4PagesListsTest : public testing::V4PageTest {
protected:
    // The default mode, off, is the one the page shows as Never.
    LayoutAppChoice app(std::string id, std::string name, LayoutAppMode mode = LayoutAppMode::off) {
        return {std::move(id), std::move(name), std::nullopt, mode};
    }
    std::string dump(ui::HostingWindow& host) { return ui::dumpTree(*host.graph().root()); }
    // A rule without an app name still belongs to one app, and the page then says so without
    // naming it.
    static LearnedDictationReplacement
    learned(std::string source, std::optional<std::string> appName,
            DictationLearningScope scope = DictationLearningScope::application) {
        return {std::move(source), "Marlet", scope, "com.example.notes", std::move(appName)};
    }
};

TEST_F(V4PagesListsTest, TheAddingRowOffersThreeRunningAppsAndAlwaysOther) {
    // One candidate more than the row has room for: Gamma is the third and last shown, Delta is
    // left out.
    model().layoutExclusionCandidates.set({app("com.example.a", "Alpha"), app("com.example.b", "Beta"),
                                           app("com.example.c", "Gamma"), app("com.example.d", "Delta")});
    auto host = page(&V4Pages::exclusions);
    EXPECT_TRUE(has(*host, "＋ Gamma"));
    EXPECT_FALSE(has(*host, "＋ Delta"));
    EXPECT_TRUE(has(*host, "Other…"));
    model().layoutExclusionCandidates.set({});
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "Other…")) << "also with no candidates";
    EXPECT_TRUE(has(*host, "Add from running apps:"));
}

TEST_F(V4PagesListsTest, AnAppRowShowsItsModeAndItsButtonsChangeIt) {
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.example.code";
    profile.localizedName = "Code";
    profile.bundlePath = "/Applications/Code.app";
    // The app has to be running before the refresh, because the candidates are taken from the
    // running apps.
    desktop.workspace().launch(std::move(profile), false);
    controller->refreshLayoutExclusions();
    auto host = page(&V4Pages::exclusions);
    click(*host, "＋ Code");
    EXPECT_FALSE(has(*host, "＋ Code")) << "no longer a candidate";
    ASSERT_TRUE(has(*host, "Code"));
    EXPECT_EQ(model().layoutExcludedApps.get().at(0).mode, LayoutAppMode::off) << "a new app shows Never";

    click(*host, "Only obvious mistakes");
    EXPECT_EQ(model().layoutExcludedApps.get().at(0).mode, LayoutAppMode::obvious);
    click(*host, "Never");
    EXPECT_EQ(model().layoutExcludedApps.get().at(0).mode, LayoutAppMode::off) << "the row stays";
    // The control of the app's row removes it. As the app still runs, it is offered as a candidate
    // again.
    clickRowControl(*host, "Code");
    EXPECT_TRUE(model().layoutExcludedApps.get().empty());
    EXPECT_TRUE(has(*host, "＋ Code"));
}

TEST_F(V4PagesListsTest, AnAppRowShowsTheIconOfItsBundleOrElseItsInitials) {
    const std::filesystem::path bundle = home() / "Applications" / "Figma.app";
    const std::filesystem::path icon = bundle / "Contents" / "Resources" / "AppIcon.png";
    std::filesystem::create_directories(icon.parent_path());
    // A real picture is written into the bundle before the app is launched and excluded, so the
    // page has a file to find.
    ASSERT_TRUE(ui::Bitmap(22, 22).writePng(icon.string()));
    // Only the first app gets an icon from this test, so one page shows both the picture and the
    // initials.
    for (const auto& [id, name, path] :
         {std::tuple{"com.example.figma", "Figma", bundle.string()},
          std::tuple{"com.example.term", "Terminal", std::string("/Applications/Terminal.app")}}) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = id;
        profile.localizedName = name;
        profile.bundlePath = path;
        desktop.workspace().launch(std::move(profile), false);
        controller->excludeApp(id);
    }
    const std::string drawn = dump(*page(&V4Pages::exclusions));
    EXPECT_THAT(drawn, HasSubstr(icon.string()));
    EXPECT_THAT(drawn, HasSubstr("\"Te\"")) << "a bundle without an icon shows the initials";
    EXPECT_THAT(drawn, ::testing::Not(HasSubstr("Terminal.app"))) << "never the bundle folder as a picture";
}

TEST_F(V4PagesListsTest, ALongAppNameStaysOnOneLine) {
    const std::string name = "Professional Video Editing Suite With A Very Long Name Indeed";
    model().layoutExcludedApps.set({app("com.example.long", name, LayoutAppMode::obvious)});
    auto host = page(&V4Pages::exclusions);
    const std::string line = ui::dumpLine(node(*host, name));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("lines="))) << line;
}

TEST_F(V4PagesListsTest, TheWordsFootEndsWithTheCountLineWhenThereIsOne) {
    const std::string foot =
        " you added it, or converted it with a double right ⇧ (marked with a dot). Convert it "
        "again to remove it.";
    // An empty count must not leave a space at the end; a real one follows the text after a single
    // space.
    model().layoutWordCount.set("");
    EXPECT_TRUE(has(*page(&V4Pages::exclusions), "How a word gets here:" + foot));
    model().layoutWordCount.set("Words: 3 of 500.");
    EXPECT_TRUE(has(*page(&V4Pages::exclusions), "How a word gets here:" + foot + " Words: 3 of 500."));
}

TEST_F(V4PagesListsTest, AShortWordIsExplainedAndKeptAndRemovingAWordClearsTheLine) {
    auto host = page(&V4Pages::exclusions);
    // A word of three letters is refused: it stays in the field to be corrected, and the line
    // shown names it.
    enter(*host, 0, "abc");
    EXPECT_EQ(model().layoutWordInput.get(), "abc");
    EXPECT_TRUE(model().layoutWordExclusions.get().empty());
    EXPECT_TRUE(has(*host, model().layoutWordOutcome.get().resolved()));
    EXPECT_THAT(model().layoutWordOutcome.get().resolved(), HasSubstr("“abc”"));

    enter(*host, 0, "qwerty");
    EXPECT_THAT(model().layoutWordExclusions.get(), ElementsAre("qwerty"));
    // A text of the test's own is put in place, so that its absence later can only come from the
    // removal.
    model().layoutWordOutcome.set(InterfaceText::verbatim("shown before"));
    clock.runUntilIdle();
    clickRowControl(*host, "qwerty");
    EXPECT_TRUE(model().layoutWordExclusions.get().empty());
    EXPECT_FALSE(has(*host, "shown before"));

    auto loose = page(&V4Pages::exclusions, false);
    enter(*loose, 0, "zxcvb");
    EXPECT_EQ(model().layoutWordInput.get(), "zxcvb") << "without the controller only the input is set";
    EXPECT_TRUE(model().layoutWordExclusions.get().empty());
}

TEST_F(V4PagesListsTest, ReplacementRulesAreTheLinesThatAreRulesAndTheEditorSavesOrAdds) {
    // Two of the three lines are rules, with or without spaces around the equals sign. The note is
    // not shown, but it must outlive each edit below.
    model().replacementsText.set("a = b\n# note\nc=d\n");
    auto host = page(&V4Pages::words, true, 860);
    EXPECT_TRUE(has(*host, "a → b"));
    EXPECT_TRUE(has(*host, "c → d"));
    EXPECT_FALSE(has(*host, "note"));
    EXPECT_TRUE(has(*host, "Add"));

    // Clicking a rule puts its two sides into the editor. As c is the source of a rule that
    // exists, the button reads Save.
    click(*host, "c → d");
    EXPECT_EQ(local.replaceFrom.get(), "c");
    EXPECT_EQ(local.replaceTo.get(), "d");
    EXPECT_TRUE(has(*host, "Save")) << "the source of a rule";
    // Spaces and tabs at the ends are dropped, and C is matched to the rule for c whatever its
    // case. The rule is therefore replaced on its own line as C = e, no third rule is added, and
    // the first line keeps its text.
    local.replaceFrom.set("  C ");
    local.replaceTo.set(" e\t");
    clock.runUntilIdle();
    click(*host, "Save");
    EXPECT_EQ(model().replacementsText.get(), "a = b\n# note\nC = e\n");
    EXPECT_EQ(local.replaceFrom.get(), "");
    EXPECT_EQ(local.replaceTo.get(), "");

    local.replaceFrom.set("x");
    clock.runUntilIdle();
    click(*host, "Add");
    EXPECT_EQ(model().replacementsText.get(), "a = b\n# note\nC = e\n") << "an empty target adds nothing";
    // The fields are emptied only by a save that went through, so the source typed here is still
    // there.
    EXPECT_EQ(local.replaceFrom.get(), "x");

    clickRowControl(*host, "C → e");
    EXPECT_EQ(model().replacementsText.get(), "a = b\n# note\n");
}

TEST_F(V4PagesListsTest, CommasBecomeLinesAfterAnEditAndOnlyTheVocabularyKeepsARepeat) {
    model().vocabText.set("Marlet, Whisper");
    auto host = page(&V4Pages::words, true, 860);
    EXPECT_TRUE(has(*host, "Marlet"));
    EXPECT_TRUE(has(*host, "Whisper"));
    // The add writes the comma list out as one word a line and puts the new word last, though
    // Marlet is already there.
    enter(*host, 0, "Marlet");
    EXPECT_EQ(model().vocabText.get(), "Marlet\nWhisper\nMarlet");

    // The personal dictionary keeps a word once whatever its case, and the page shows what it kept.
    model().myWordsText.set("alpha");
    clock.runUntilIdle();
    // Field 3 belongs to the personal dictionary, field 0 to the vocabulary. Alpha differs from
    // the stored word only in case, so the first spelling stays.
    enter(*host, 3, "Alpha");
    EXPECT_EQ(model().myWordsText.get(), "alpha");
}

TEST_F(V4PagesListsTest, CorrectionsShowWhileThereAreRulesOrTheyWereAskedFor) {
    EXPECT_FALSE(has(*page(&V4Pages::words, true, 860), "Corrections"));
    // Asked for with no rules, the section shows its empty text and offers nothing to forget.
    controller->v4State().revealCorrections.set(true);
    auto host = page(&V4Pages::words, true, 860);
    EXPECT_TRUE(has(*host, "Nothing learned yet"));
    EXPECT_FALSE(has(*host, "Forget all…"));

    auto& store = DictationLearningStore::shared();
    store.learnRule(learned("марлет", std::nullopt));
    // Has an app name too, but its global scope decides the text: in all apps.
    store.learnRule(learned("вуиспер", "Notes", DictationLearningScope::global));
    // The rules were added behind the open page; the new number makes it read the store.
    local.learnedRevision.set(1);
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "only in one app"));
    EXPECT_TRUE(has(*host, "in all apps"));

    const auto rules = store.loadRules();
    // The same rule is forgotten twice on purpose. The second call finds nothing to remove, so one
    // of the two rules is left, yet both calls write a log line.
    V4Pages::forgetLearnedRule(rules.front());
    V4Pages::forgetLearnedRule(rules.front());
    EXPECT_EQ(store.loadRules().size(), 1u);
    EXPECT_EQ(logCount("dictation learning: a rule was forgotten in Settings"), 2) << "a gone id still logs";
    local.learnedRevision.set(local.learnedRevision.get() + 1);
    clock.runUntilIdle();

    click(*host, "prefs-learned-forget");
    EXPECT_TRUE(store.loadRules().empty());
    // The test set 1 and raised it to 2; the button's own raise makes it 3.
    EXPECT_EQ(local.learnedRevision.get(), 3);
    EXPECT_TRUE(has(*host, "Nothing learned yet")) << "the page read the store again";

    store.learnRule(learned("марлет", std::nullopt));
    language("ru");
    EXPECT_TRUE(has(*page(&V4Pages::words, true, 860), "только в одном приложении"));
}

TEST_F(V4PagesListsTest, ForgetAllAsksAndTheRowsFollowTheAnswer) {
    DictationLearningStore::shared().learnRule(learned("марлет", "Notes"));
    // Cancel has to come first, as delete empties the store that both rounds need filled.
    for (const char* answer : {"cancel", "delete"}) {
        SCOPED_TRACE(answer);
        // A page of its own above the window the dialog leaves.
        auto host = page(&V4Pages::words, true, 860);
        ASSERT_TRUE(has(*host, "only in Notes"));
        // The dialog runs inside the click on Forget all, so its answer must be registered before
        // that click.
        desktop.application().whenNextModalRuns([this, answer] {
            auto key = desktop.windows().keyWindow();
            ASSERT_NE(key, nullptr);
            // Cancel is given by the button named marlet-dialog-close, delete by
            // marlet-dialog-delete.
            click(*ui::Hosting::current().hostOf(*key),
                  std::string("marlet-dialog-") + (std::string(answer) == "cancel" ? "close" : answer));
        });
        click(*host, "Forget all…");
        EXPECT_EQ(has(*host, "only in Notes"), std::string(answer) == "cancel");
        EXPECT_EQ(DictationLearningStore::shared().loadRules().empty(), std::string(answer) == "delete");
    }
    // One raise for each of the two rounds, so cancelling counts as well.
    EXPECT_EQ(local.learnedRevision.get(), 2) << "raised whatever the answer";
}

} // namespace
} // namespace marlet
