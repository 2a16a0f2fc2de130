#include "design/MarletDialogResult.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class MarletDialogSpecificationTest : public marlet::testing::AppTest {};

using Role = MarletDialogRole;

MarletDialogSpecification built(std::vector<MarletDialogButton> buttons) {
    return MarletDialogSpecification::fromButtons("Title", "info.circle", {"Body"}, buttons);
}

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
    const Case cases[] = {
        {"a cancel before a deletion answers both keys",
         {{"no", "No", Role::cancel}, {"delete", "Delete", Role::destructive}},
         {"delete!"},
         "no",
         "no"},
        {"a refusal is the Escape answer and, without a primary, the Return answer",
         {{"later", "Later", Role::secondary}, {"never", "Never", Role::refuse}},
         {"later", "never"},
         "never",
         "never"},
        {"only the first primary is drawn primary",
         {{"a", "A", Role::primary}, {"b", "B", Role::primary}},
         {"a*", "b"},
         "a",
         "cancel"},
        {"an alternative is a leading link",
         {{"go", "Go", Role::primary}, {"help", "Help", Role::alternative}},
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
        EXPECT_EQ(s.layoutProblems(), std::vector<std::string>{}) << c.name;
    }
    MarletDialogSpecification alternative = built(cases[3].buttons);
    EXPECT_TRUE(alternative.actions[1].leading);
}

TEST_F(MarletDialogSpecificationTest, ANoticeHasOneOkAndEscapeAnswersCancel) {
    MarletDialogSpecification notice =
        MarletDialogSpecification::notice("Saved", {"", "Your file is saved.", ""});
    EXPECT_EQ(notice.symbol, "info.circle");
    EXPECT_EQ(notice.paragraphs, std::vector<std::string>{"Your file is saved."});
    ASSERT_EQ(notice.actions.size(), 1u);
    EXPECT_EQ(notice.actions[0].id, "ok");
    EXPECT_EQ(notice.actions[0].title, "Понятно");
    EXPECT_TRUE(notice.actions[0].primary);
    EXPECT_EQ(notice.defaultAction, "ok");
    EXPECT_EQ(notice.cancelAction, "cancel");
    EXPECT_TRUE(notice.layoutProblems().empty());
    EXPECT_EQ(notice.preferredWidth(), 380);
    notice.fields.push_back(MarletDialogField::textField(""));
    EXPECT_EQ(notice.preferredWidth(), 460) << "a dialog with fields is wide";
}

TEST_F(MarletDialogSpecificationTest, LayoutProblemsAreReportedInTheirOrder) {
    auto action = [](std::string id, bool primary = false, bool destructive = false, bool link = false) {
        return MarletDialogAction{id, id, primary, destructive, link, link};
    };
    struct Case {
        const char* name;
        std::vector<MarletDialogAction> actions;
        std::string returnAnswer;
        std::string escapeAnswer;
        std::vector<std::string> problems;
    };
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
        MarletDialogSpecification s{.title = "T",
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
        "Rename", "pencil", {}, {{"ok", "OK", Role::primary}},
        {MarletDialogField::textField("first"), MarletDialogField::choice({"a", "b", "c"}, 2),
         MarletDialogField::textField("second")});
    MarletDialogValues values(s);
    EXPECT_EQ(values.text, "second");
    EXPECT_EQ(values.choice, 2);
    EXPECT_FALSE(values.suppressed);
    EXPECT_EQ(s.layoutProblems(), std::vector<std::string>{"two text fields"});
}

TEST_F(MarletDialogSpecificationTest, ATickedBoxStoresItsSettingOnlyForAConfirmingAnswer) {
    platform::Defaults& defaults = platform::Defaults::standard();
    MarletDialogSuppression suppression{"Don't ask again", "skipQuitQuestion", {"quit"}};
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        "Quit?", "power", {}, {{"quit", "Quit", Role::primary}, {"stay", "Stay", Role::cancel}}, {},
        suppression);
    EXPECT_EQ(s.suppressionLabel(), "Don't ask again");
    MarletDialogValues ticked(s);
    ticked.suppressed = true;

    MarletDialogResult escaped = MarletDialogResult::make(s, "stay", ticked, defaults);
    EXPECT_TRUE(escaped.suppressed);
    EXPECT_FALSE(suppression.isSuppressed(defaults)) << "only a confirming answer stores the key";

    MarletDialogValues unticked(s);
    EXPECT_FALSE(MarletDialogResult::make(s, "quit", unticked, defaults).suppressed);
    EXPECT_FALSE(suppression.isSuppressed(defaults));

    MarletDialogResult confirmed = MarletDialogResult::make(s, "quit", ticked, defaults);
    EXPECT_EQ(confirmed, (MarletDialogResult{"quit", "", 0, true}));
    EXPECT_TRUE(suppression.isSuppressed(defaults));

    MarletDialogSpecification titleOnly = built({{"ok", "OK", Role::primary}});
    titleOnly.suppressionTitle = "Remember";
    EXPECT_TRUE(MarletDialogResult::make(titleOnly, "ok", ticked, defaults).suppressed);
    MarletDialogSpecification noBox = built({{"ok", "OK", Role::primary}});
    EXPECT_FALSE(MarletDialogResult::make(noBox, "ok", ticked, defaults).suppressed)
        << "a ticked value without a box in the dialog is not suppressed";
}
