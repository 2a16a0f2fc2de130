/*
 * Plays a person answering the dialogs of the learning controller and checks what ends up in the
 * stores and the log. The controller shows its dialogs modally, so each answer is queued before
 * presentLearnDialog is called, in the order the dialogs will open. The queued steps copy what
 * they see into local variables, and the expectations follow once the call has returned. A
 * delivered dictation must be remembered first; its corrected text then leads to a word rule, a
 * cleanup scenario or a notice that nothing can be learned.
 */
#include "dictation/DictationLearningController.hpp"

#include "design/MarletDialog.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/cleanup/SmartCleanupScenarioStore.hpp"
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tests/support/AppUiTest.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marlet;

namespace {

// The identifier is what a rule of application scope stores; the name is what the dialogs show.
const DictationContext safari{"com.apple.Safari", "Safari"};

class DictationLearningControllerTest : public marlet::testing::AppUiTest {
protected:
    // Looks up the key window anew on every call, because one test passes through several dialogs
    // and the helpers must act on the one in front.
    ui::HostingWindow& shown() {
        auto key = desktop.windows().keyWindow();
        EXPECT_NE(key, nullptr) << "no dialog is key";
        return *ui::Hosting::current().hostOf(*key);
    }
    // Whether the dialog in front shows `text` as one of its texts.
    bool shows(const std::string& text) { return shown().findText(text) != nullptr; }
    // The reference belongs to the dialog now in front, so it is fetched again for each use and
    // not kept for the next dialog.
    ui::TextFieldControl& field() {
        return *static_cast<ui::TextFieldControl*>(ui::hostedControl(node(shown(), "marlet-dialog-text")));
    }
    std::string fieldText() { return field().text(); }
    std::vector<std::string> choices() {
        auto* choice =
            static_cast<ui::PopUpButtonControl*>(ui::hostedControl(node(shown(), "marlet-dialog-choice")));
        return choice->itemTitles();
    }
    // Selecting is followed by calling the action by hand, so the dialog learns of the choice as
    // it would from a click.
    void choose(int index) {
        auto* choice =
            static_cast<ui::PopUpButtonControl*>(ui::hostedControl(node(shown(), "marlet-dialog-choice")));
        choice->selectItem(index);
        choice->action();
    }
    // The whole text edited at once, as a paste over a selection would (the stand-in keyboard types
    // one script at a time).
    void replaceText(const std::string& text) {
        field().setText(text);
        // The change handler is called explicitly, so the dialog works with the new text and not
        // just the control.
        field().onChange(text);
    }
    // The person's part in the next dialog.
    void then(std::function<void()> person) { desktop.application().whenNextModalRuns(std::move(person)); }
    // Both texts of the delivery are the same here, so the only difference the learner can find is
    // the one made in the dialog.
    void deliver(const std::string& text, std::optional<DictationContext> context) {
        DictationLearningStore::shared().rememberDelivered(text, text, std::move(context),
                                                           SmartCleanupMode::literal);
    }
    std::vector<LearnedDictationReplacement> rules() { return DictationLearningStore::shared().loadRules(); }
    std::vector<std::string> learningLines() { return logLinesStarting("dictation learning:"); }
};

TEST_F(DictationLearningControllerTest, WithoutADeliveredDictationOnlyTheNothingToFixNoticeShows) {
    bool noticed = false;
    then([&] {
        noticed = shows("Пока нечего исправлять") &&
                  shows("Сначала продиктуйте что-нибудь — исправлять буду последний текст.");
        click(shown(), "marlet-dialog-ok");
    });
    DictationLearningController::shared().presentLearnDialog();
    EXPECT_TRUE(noticed);
    // One dialog in all: without a delivery the fix dialog does not open behind the notice.
    EXPECT_EQ(MarletDialog::presentationCount(), 1);
}

// Each case goes through two dialogs, the fix and the question whether to remember it, and must
// leave exactly one rule. The scope chosen in the first dialog has to show up in the second one's
// wording, in the rule and in the log line.
TEST_F(DictationLearningControllerTest, AFixedWordBecomesARuleOfTheChosenScope) {
    struct Case {
        const char* name;
        std::optional<DictationContext> context;
        // Index into the pop-up's entries, used only if there is more than one entry to choose
        // from.
        int choice;
        std::vector<std::string> entries;
        DictationLearningScope scope;
        std::string where;
        std::string logLine;
    };
    // The log gives lengths in characters, not bytes: "джейсон" counts as 7 although it takes 14
    // bytes in UTF-8, and "JSON" as 4. The words themselves stay out of it. Without a context the
    // pop-up offers only the global entry, so the third case's choice of 1 is never made and the
    // rule is global.
    const std::vector<Case> cases{
        {"only in Safari",
         safari,
         1,
         {"Применять: во всех приложениях", "Применять: только в Safari"},
         DictationLearningScope::application,
         "Только в Safari, только на этом Mac. Убрать можно в Настройках.",
         "dictation learning: local rule saved (7→4 chars, application)"},
        {"everywhere in Safari",
         safari,
         0,
         {"Применять: во всех приложениях", "Применять: только в Safari"},
         DictationLearningScope::global,
         "Во всех приложениях, только на этом Mac. Убрать можно в Настройках.",
         "dictation learning: local rule saved (7→4 chars, global)"},
        {"no application at the key press",
         std::nullopt,
         1,
         {"Применять: во всех приложениях"},
         DictationLearningScope::global,
         "Во всех приложениях, только на этом Mac. Убрать можно в Настройках.",
         "dictation learning: local rule saved (7→4 chars, global)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the rule of the case before; otherwise the check for exactly one rule could not
        // tell whose rule it found.
        DictationLearningStore::shared().clearAll();
        deliver("я люблю джейсон формат", c.context);
        std::string delivered;
        std::vector<std::string> entries;
        bool asked = false;
        then([&] {
            delivered = fieldText();
            entries = choices();
            // The spaces in front and the line break at the end must not count as part of the
            // correction; the rule still holds just "джейсон" and "JSON".
            replaceText("  я люблю JSON формат\n");
            if (c.entries.size() > 1) {
                choose(c.choice);
            }
            click(shown(), "marlet-dialog-continue");
        });
        // Queued before the first dialog opens, because presentLearnDialog returns only after both
        // have been answered.
        then([&] {
            asked = shows("Запомнить исправление?") && shows("джейсон → JSON") && shows(c.where);
            click(shown(), "marlet-dialog-remember");
        });
        DictationLearningController::shared().presentLearnDialog();
        EXPECT_EQ(delivered, "я люблю джейсон формат");
        EXPECT_EQ(entries, c.entries);
        EXPECT_TRUE(asked);
        ASSERT_EQ(rules().size(), 1u);
        const LearnedDictationReplacement rule = rules().front();
        EXPECT_EQ(rule.source, "джейсон");
        EXPECT_EQ(rule.replacement, "JSON");
        EXPECT_EQ(rule.scope, c.scope);
        // A global rule carries neither identifier nor name, even when the dictation itself came
        // from Safari.
        const bool local = c.scope == DictationLearningScope::application;
        EXPECT_EQ(rule.bundleID, local ? std::optional<std::string>("com.apple.Safari") : std::nullopt);
        EXPECT_EQ(rule.appName, local ? std::optional<std::string>("Safari") : std::nullopt);
        ASSERT_FALSE(learningLines().empty());
        EXPECT_EQ(learningLines().back(), c.logLine);
    }
    // The last case left a global rule, so it applies in Safari too, and to a sentence other than
    // the one it was learned from.
    EXPECT_EQ(DictationLearningStore::shared().applyRules("про джейсон", safari), "про JSON");
    EXPECT_TRUE(DictationLearningStore::shared().latestDelivered())
        << "the dictation stays, to be corrected again";
}

// Leaving at either dialog must have no effect. The cases cover Escape in the first, and the close
// button and Escape in the second.
TEST_F(DictationLearningControllerTest, ACancelledQuestionStoresAndLogsNothing) {
    struct Case {
        const char* name;
        std::string fixAnswer;      // the fix dialog's button, "" for Escape
        std::string rememberAnswer; // the remember dialog's button, "" for Escape
        int dialogs;
    };
    const std::vector<Case> cases{
        {"the fix cancelled", "", "", 1},
        {"the remembering closed", "marlet-dialog-continue", "marlet-dialog-close", 2},
        {"the remembering escaped", "marlet-dialog-continue", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presentation count runs on through all the cases, so each one measures its own
        // difference.
        const auto before = MarletDialog::presentationCount();
        deliver("я люблю джейсон формат", safari);
        then([&] {
            replaceText("я люблю JSON формат");
            if (c.fixAnswer.empty()) {
                tapKey(platform::KeyCode::escape);
            } else {
                click(shown(), c.fixAnswer);
            }
        });
        // The second answer is queued only where a second dialog is expected. When the fix is
        // cancelled there is no modal run to use it up.
        if (c.dialogs == 2) {
            then([&] {
                if (c.rememberAnswer.empty()) {
                    tapKey(platform::KeyCode::escape);
                } else {
                    click(shown(), c.rememberAnswer);
                }
            });
        }
        DictationLearningController::shared().presentLearnDialog();
        EXPECT_EQ(MarletDialog::presentationCount() - before, c.dialogs);
        // Nothing is cleared between the cases, so a rule or log line left by an earlier one would
        // be noticed here as well.
        EXPECT_TRUE(rules().empty());
        EXPECT_TRUE(learningLines().empty());
    }
}

TEST_F(DictationLearningControllerTest, WithoutAWordCandidateTheStructureLearnerDecides) {
    struct Case {
        const char* name;
        std::string corrected;
    };
    // Neither text holds a replaced word: the first has no difference at all, and the second
    // leaves nothing once its spaces are ignored.
    const std::vector<Case> cases{{"unchanged", "купить молоко хлеб"}, {"emptied", "  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deliver("купить молоко хлеб", safari);
        bool tooBig = false;
        then([&] {
            replaceText(c.corrected);
            click(shown(), "marlet-dialog-continue");
        });
        then([&] {
            // The dialog is gone when presentLearnDialog returns, so its texts have to be looked
            // for from inside the queued step.
            tooBig = shows("Нужна одна точечная правка") &&
                     shows("Измените слово или фразу до пяти слов — большие правки я не запоминаю.");
            click(shown(), "marlet-dialog-ok");
        });
        DictationLearningController::shared().presentLearnDialog();
        EXPECT_TRUE(tooBig);
    }
    // Neither kind of learning may have happened: no word rule and no cleanup scenario.
    EXPECT_TRUE(rules().empty());
    EXPECT_TRUE(SmartCleanupScenarioStore::shared().loadConfirmedScenarios().empty());
}

// Three dialogs follow one another: the fix, the offer to remember the structure, and the notice
// with the result of the self-test.
TEST_F(DictationLearningControllerTest, ACorrectedListIsAddedAsAScenarioAndSelfTested) {
    deliver("купить молоко хлеб", safari);
    bool offered = false;
    bool added = false;
    then([&] {
        // The correction adds numbers, a line break and a full stop but swaps no word, so it leads
        // to the question about structure instead of a word rule.
        replaceText("1. купить молоко\n2. хлеб.");
        click(shown(), "marlet-dialog-continue");
    });
    then([&] {
        offered = shows("Запомнить правку структуры?") &&
                  shows("Сохраню пример на этом Mac и проверю навыки, прежде чем включить.");
        click(shown(), "marlet-dialog-add");
    });
    std::string addedDump;
    then([&] {
        added = shows("Сценарий добавлен");
        // The whole dialog is dumped while it is open, because the paragraph to look for depends
        // on numbers that are read only later.
        addedDump = shown().dump();
        click(shown(), "marlet-dialog-ok");
    });
    DictationLearningController::shared().presentLearnDialog();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(added);
    const auto scenarios = SmartCleanupScenarioStore::shared().loadConfirmedScenarios();
    ASSERT_EQ(scenarios.size(), 1u);
    EXPECT_EQ(scenarios.front().expected, "1. купить молоко\n2. хлеб.");
    const auto lines = logLinesStarting("Smart Cleanup learning: scenario confirmed, self-test ");
    ASSERT_EQ(lines.size(), 1u);
    const auto at = lines.front().find(", failures=");
    ASSERT_NE(at, std::string::npos) << lines.front();
    // Skips the label itself; stoi then reads the digits and stops at the first character that is
    // not one.
    const int failures = std::stoi(lines.front().substr(at + std::string_view(", failures=").size()));
    const auto report = SmartCleanupSelfLearningCoordinator::shared().latest();
    ASSERT_TRUE(report);
    EXPECT_EQ(failures, static_cast<int>(report->failures.size()));
    // The self-test may pass or fail here. What is tested is that the notice, the log and the
    // latest report agree on the result, so the expected sentence is built from the numbers found.
    const std::string paragraph =
        failures > 0 ? "Не прошло проверок: " + std::to_string(failures) + ". Небезопасное я не включила."
                     : "Все " + std::to_string(report->totalCount) + " проверок прошли, навыки включены.";
    EXPECT_NE(addedDump.find("text \"" + paragraph + "\""), std::string::npos)
        << "the notice tells how the self-test went\n"
        << addedDump;
    EXPECT_TRUE(rules().empty());
}

TEST_F(DictationLearningControllerTest, ForgettingAllRemovesTheRulesOnlyWhenConfirmed) {
    // Put straight into the store, without the dialogs, so there is a rule that the unanswered
    // question must leave alone.
    DictationLearningStore::shared().learnRule({"джейсон", "JSON", DictationLearningScope::global, {}, {}});
    const MarletDialogSpecification question = DictationLearningController::deleteAllSpecification();
    EXPECT_EQ(question.title.resolved(), "Забыть все исправления?");
    EXPECT_EQ(question.symbol, "trash");
    ASSERT_EQ(question.actions.size(), 1u) << "the cancel answer is Escape's";
    EXPECT_EQ(question.actions.front().id, "delete");
    EXPECT_TRUE(question.actions.front().destructive);
    EXPECT_EQ(question.cancelAction, "cancel");
    desktop.application().whenNextModalRuns([] {}); // the person closes it without an answer
    // Closing without an answer yields the specification's cancelAction, which is why that must
    // never be the deleting one.
    EXPECT_EQ(MarletDialog::run(question).action, "cancel") << "a question left unanswered deletes nothing";
    EXPECT_EQ(rules().size(), 1u);

    // No answer is queued for this call: the question is run separately above, and forgetAll goes
    // straight to the removal. It removes the key itself, not just the entries.
    DictationLearningController::shared().forgetAll();
    EXPECT_FALSE(platform::Defaults::standard().object(DictationLearningStore::rulesKey));
    // Comparing the whole list also shows that neither learning the rule nor the unanswered
    // question wrote a line with this prefix.
    EXPECT_EQ(learningLines(), std::vector<std::string>{"dictation learning: all rules removed"});
}

} // namespace
