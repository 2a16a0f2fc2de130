/*
 * Checks how a dialog specification is built from buttons, which layout problems it reports, and
 * how an answer becomes a result and a stored setting. Tables of cases cover roles and layout
 * rules, and each case carries its name into the failure message. The suppression tests go through
 * the standard defaults, reading the setting back after each answer to tell a ticked box from a
 * stored one.
 */
#include "design/MarletDialogResult.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {

// Two tests use the key "skipQuitQuestion" in the standard defaults, and the last expects it unset
// at its start, so they rely on each test beginning with fresh settings.
class MarletDialogSpecificationTest : public marlet::testing::AppTest {};

using Role = MarletDialogRole;

MarletDialogSpecification built(std::vector<MarletDialogButton> buttons) {
    return MarletDialogSpecification::fromButtons("Title"_words, "info.circle", {"Body"_words}, buttons);
}

// Flattens each action into its id followed by its marks in a fixed order, so one comparison
// covers order and drawing together: a destructive "delete" becomes "delete!".
std::vector<std::string> ids(const MarletDialogSpecification& s) {
    std::vector<std::string> out;
    for (const auto& action : s.actions) {
        out.push_back(action.id + (action.primary ? "*" : "") + (action.destructive ? "!" : "") +
                      (action.link ? "~" : ""));
    }
    return out;
}

} // namespace

TEST_F(MarletDialogSpecificationTest, RolesBecomeActionsWithTheirReturnAndEscapeAnswers) {
    struct Case {
        const char* name;
        std::vector<MarletDialogButton> buttons;
        std::vector<std::string> actions; // id, * primary, ! destructive, ~ link
        std::string returnAnswer;
        std::string escapeAnswer;
    };
    // In the first case the cancel button leaves the action list, yet its id answers both keys, so
    // Return does not confirm the deletion. A refusal keeps its place among the actions and
    // answers Escape. Where neither role is present, Escape answers with the fixed id "cancel",
    // which is also the Return answer when there are no buttons.
    const Case cases[] = {
        {"a cancel before a deletion answers both keys",
         {{"no", "No"_words, Role::cancel}, {"delete", "Delete"_words, Role::destructive}},
         {"delete!"},
         "no",
         "no"},
        {"a refusal is the Escape answer and, without a primary, the Return answer",
         {{"later", "Later"_words, Role::secondary}, {"never", "Never"_words, Role::refuse}},
         {"later", "never"},
         "never",
         "never"},
        {"only the first primary is drawn primary",
         {{"a", "A"_words, Role::primary}, {"b", "B"_words, Role::primary}},
         {"a*", "b"},
         "a",
         "cancel"},
        {"an alternative is a leading link",
         {{"go", "Go"_words, Role::primary}, {"help", "Help"_words, Role::alternative}},
         {"go*", "help~"},
         "go",
         "cancel"},
        {"no buttons", {}, {}, "cancel", "cancel"},
    };
    for (const Case& c : cases) {
        MarletDialogSpecification s = built(c.buttons);
        EXPECT_EQ(ids(s), c.actions) << c.name;
        EXPECT_EQ(s.defaultAction, c.returnAnswer) << c.name;
        EXPECT_EQ(s.cancelAction, c.escapeAnswer) << c.name;
        // Whatever the roles, the built specification must pass the layout rules, even with no
        // buttons or with two primaries given.
        EXPECT_EQ(s.layoutProblems(), std::vector<std::string>{}) << c.name;
    }
    // The leading flag has no mark in the flattened ids, so it is checked on its own; index 3 is
    // the case with the alternative and has to follow the table if cases are moved.
    MarletDialogSpecification alternative = built(cases[3].buttons);
    EXPECT_TRUE(alternative.actions[1].leading);
}

TEST_F(MarletDialogSpecificationTest, ANoticeHasOneOkAndEscapeAnswersCancel) {
    MarletDialogSpecification notice =
        MarletDialogSpecification::notice("Saved"_words, {""_words, "Your file is saved."_words, ""_words});
    EXPECT_EQ(notice.symbol, "info.circle");
    // Three paragraphs go in and one comes out: the empty ones are dropped.
    EXPECT_EQ(resolved(notice.paragraphs), std::vector<std::string>{"Your file is saved."});
    ASSERT_EQ(notice.actions.size(), 1u);
    EXPECT_EQ(notice.actions[0].id, "ok");
    EXPECT_EQ(notice.actions[0].title.resolved(), "Понятно");
    EXPECT_TRUE(notice.actions[0].primary);
    // Return confirms the single button, while Escape gives "cancel" although no action has that
    // id, and this is not a layout problem.
    EXPECT_EQ(notice.defaultAction, "ok");
    EXPECT_EQ(notice.cancelAction, "cancel");
    EXPECT_TRUE(notice.layoutProblems().empty());
    // The width is worked out on each call, so the field added to the same object below raises it
    // from 380 to 460.
    EXPECT_EQ(notice.preferredWidth(), 380);
    notice.fields.push_back(MarletDialogField::textField(""));
    EXPECT_EQ(notice.preferredWidth(), 460) << "a dialog with fields is wide";
}

TEST_F(MarletDialogSpecificationTest, LayoutProblemsAreReportedInTheirOrder) {
    // The id doubles as the title, and the last two members share one flag, so a link made here is
    // set up like the leading link that an alternative button gives.
    auto action = [](std::string id, bool primary = false, bool destructive = false, bool link = false) {
        return MarletDialogAction{id, InterfaceText::verbatim(id), primary, destructive, link, link};
    };
    struct Case {
        const char* name;
        std::vector<MarletDialogAction> actions;
        std::string returnAnswer;
        std::string escapeAnswer;
        std::vector<std::string> problems;
    };
    // The lists are compared whole, so the order of the messages counts as well as their text.
    // Links are left out of the button count: a, b and c beside the link d make three. With two
    // primaries both called "a" and a default of "zzz", four rules fail at once, and the mismatch
    // of "a" with the default is reported a single time.
    const Case cases[] = {
        {"a control id",
         {action("text", true)},
         "text",
         "cancel",
         {"action id text collides with a control of the dialog"}},
        {"three buttons and a link",
         {action("a", true), action("b"), action("c"), action("d", false, false, true)},
         "a",
         "b",
         {"3 buttons - at most two, the rest are links"}},
        {"a destructive primary default",
         {action("del", true, true)},
         "del",
         "cancel",
         {"destructive del is drawn primary", "destructive del is the Return default"}},
        {"duplicates, a stray default and a second primary",
         {action("a", true), action("a", true)},
         "zzz",
         "cancel",
         {"duplicate action ids", "default action zzz is not a button", "more than one primary action",
          "primary a is not the Return default zzz"}},
        {"two links, one of them the Escape answer",
         {action("go", true), action("x", false, false, true), action("y", false, false, true)},
         "go",
         "y",
         {"more than one link", "link y is a main answer, a deletion or a key"}},
        {"a deletion beside another button",
         {action("keep", true), action("del", false, true)},
         "keep",
         "cancel",
         {"a deletion stands beside another button"}},
    };
    for (const Case& c : cases) {
        // The fields are set directly because building from buttons would not allow these states:
        // it draws just the first primary as primary, for example.
        MarletDialogSpecification s{.title = "T"_words,
                                    .symbol = "trash",
                                    .paragraphs = {},
                                    .actions = c.actions,
                                    .defaultAction = c.returnAnswer,
                                    .cancelAction = c.escapeAnswer};
        EXPECT_EQ(s.layoutProblems(), c.problems) << c.name;
    }
}

TEST_F(MarletDialogSpecificationTest, ValuesAreSeededFromTheLastFieldOfEachKind) {
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        "Rename"_words, "pencil", {}, {{"ok", "OK"_words, Role::primary}},
        {MarletDialogField::textField("first"),
         MarletDialogField::choice({"a"_words, "b"_words, "c"_words}, 2),
         MarletDialogField::textField("second")});
    // There is one text and one choice value for the whole dialog, so the later text field
    // overwrites "first". The choice starts at the index its field was given, 2 for "c". Seeding
    // still works on a specification that breaks the rule against two text fields.
    MarletDialogValues values(s);
    EXPECT_EQ(values.text, "second");
    EXPECT_EQ(values.choice, 2);
    EXPECT_FALSE(values.suppressed);
    EXPECT_EQ(s.layoutProblems(), std::vector<std::string>{"two text fields"});
}

// A ticked box stored while another program writes the settings file is held beside it, and the log
// says so: it is not lost.
TEST_F(MarletDialogSpecificationTest, ATickedBoxHeldBesideTheSettingsIsLoggedAsHeld) {
    platform::Defaults& defaults = platform::Defaults::standard();
    // A value is stored and flushed before the writer takes hold, so the settings file has been
    // written by then.
    ASSERT_TRUE(defaults.set("earlier", 1));
    ASSERT_TRUE(defaults.flush());
    marlet::testing::ForeignWriter writer;
    ASSERT_TRUE(writer.hold(platform::DefaultsStore::current().folder() / (defaults.domain() + ".json")));
    (void)defaults.persistentDomain(defaults.domain()); // the read meets the other program's write
    MarletDialogSuppression suppression{"Don't ask again"_words, "skipQuitQuestion", {"quit"}};
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        "Quit?"_words, "power", {}, {{"quit", "Quit"_words, Role::primary}}, {}, suppression);
    MarletDialogValues ticked(s);
    ticked.suppressed = true;
    // The answer confirms, so the tick has to be kept although the file is held: the setting must
    // read back as suppressed at once, and exactly one log line must tell of the delay.
    EXPECT_TRUE(MarletDialogResult::make(s, "quit", ticked, defaults).suppressed);
    EXPECT_TRUE(suppression.isSuppressed(defaults));
    EXPECT_EQ(logLinesStarting("dialog: "),
              std::vector<std::string>{"dialog: skipQuitQuestion held beside the settings another program is "
                                       "writing, saved once that file settles"});
    // Released last, since the checks above depend on the file still being held.
    ASSERT_TRUE(writer.closeHeld());
}

// The answers that must not store the key come before the one that does, because once it is stored
// the later checks for an unset key could not pass.
TEST_F(MarletDialogSpecificationTest, ATickedBoxStoresItsSettingOnlyForAConfirmingAnswer) {
    platform::Defaults& defaults = platform::Defaults::standard();
    MarletDialogSuppression suppression{"Don't ask again"_words, "skipQuitQuestion", {"quit"}};
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        "Quit?"_words, "power", {},
        {{"quit", "Quit"_words, Role::primary}, {"stay", "Stay"_words, Role::cancel}}, {}, suppression);
    EXPECT_EQ(s.suppressionLabel(), "Don't ask again"_words);
    MarletDialogValues ticked(s);
    ticked.suppressed = true;

    MarletDialogResult escaped = MarletDialogResult::make(s, "stay", ticked, defaults);
    // The result reports the tick itself, whichever button was pressed; whether it is stored
    // depends on the answer being among the confirming ids, here just "quit".
    EXPECT_TRUE(escaped.suppressed);
    EXPECT_FALSE(suppression.isSuppressed(defaults)) << "only a confirming answer stores the key";

    MarletDialogValues unticked(s);
    EXPECT_FALSE(MarletDialogResult::make(s, "quit", unticked, defaults).suppressed);
    EXPECT_FALSE(suppression.isSuppressed(defaults));

    MarletDialogResult confirmed = MarletDialogResult::make(s, "quit", ticked, defaults);
    // The dialog has no fields, so the result carries an empty text and choice 0 beside the answer
    // and the tick.
    EXPECT_EQ(confirmed, (MarletDialogResult{"quit", "", 0, true}));
    EXPECT_TRUE(suppression.isSuppressed(defaults));

    MarletDialogSpecification titleOnly = built({{"ok", "OK"_words, Role::primary}});
    // A title alone is enough to give the dialog a box, so the tick is reported even with no
    // setting attached to store it in.
    titleOnly.suppressionTitle = "Remember"_words;
    EXPECT_TRUE(MarletDialogResult::make(titleOnly, "ok", ticked, defaults).suppressed);
    // The same ticked values are passed again; what differs is the dialog, which has neither a
    // title nor a setting for a box.
    MarletDialogSpecification noBox = built({{"ok", "OK"_words, Role::primary}});
    EXPECT_FALSE(MarletDialogResult::make(noBox, "ok", ticked, defaults).suppressed)
        << "a ticked value without a box in the dialog is not suppressed";
}
