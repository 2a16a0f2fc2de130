/*
 * Runs the whole app against a simulated editor and clock to check how a click in a word moves the
 * input source to that word's language. Each test puts text in the field, clicks at an offset,
 * advances the clock past the run's looks and then reads the "layout/caret: " log lines and the
 * selected source. The log is the main evidence, so the tests pin its wording. The source starts
 * as Russian, which makes English words the ones that call for a switch.
 */
#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Environment.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

namespace KeyCode = platform::KeyCode;

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The launched app with switching on and the stand-in editor frontmost on the Russian source; the
// clicks go through the real input tap and the looks read the editor's field.
class CaretAdoptionLaunchTest : public marlet::testing::LayoutLaunchTest {
protected:
    // Hides the base fixture's launchApp, which takes an argument. A failed ASSERT in here leaves
    // only this helper, not the test that called it.
    void launchApp() {
        (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
        desktop.inputSources().enable(InputSources::russianID);
        startApp(true, false);
        ASSERT_TRUE(switcher.words().loaded());
        ASSERT_EQ(desktop.inputSources().select(InputSources::russianID), InputSources::noError);
        clock.runUntilIdle();
    }
    std::shared_ptr<platform::TextField> field() const { return editor->focusedField(); }
    void show(const std::string& text) {
        editor->modify([&] { field()->setValue(text); });
    }
    // A press and release of the left button at the offset.
    void clickAt(std::int64_t offset) {
        // Steps right one point at a time, just below the top edge of the box, until the field
        // reports the wanted offset. The offset must lie within the text, since nothing else ends
        // the loop.
        const platform::Rect box = field()->frame().value_or(platform::Rect{});
        platform::Point point{box.origin.x, box.origin.y + 3};
        while (field()->offsetAt(point) < offset) {
            point.x += 1;
        }
        desktop.inputEvents().click(point);
        clock.runUntilIdle();
    }
    std::vector<std::string> caretLines() const { return logLinesStarting("layout/caret: "); }
};

TEST_F(CaretAdoptionLaunchTest, AClickInAnEnglishWordSelectsEnglishOnceAndWritesNoEndLine) {
    launchApp();
    show("see window now");
    clickAt(6);
    clock.advance(1.0);
    std::vector<std::string> lines = caretLines();
    ASSERT_THAT(lines, SizeIs(2));
    // Offset 6 falls inside "window", which spans 4 to 10 of the 14 characters; that gives word=6
    // and caret=6/14.
    EXPECT_THAT(lines[0],
                ::testing::StartsWith("layout/caret: click -> select en word=6 from=ru caret=6/14 look=1 "
                                      "at="));
    EXPECT_EQ(lines[1], "layout/caret: select en tis=en");
    EXPECT_EQ(source(), InputSources::usID);
    // The switch stays open until a key shows whether it was right, which the first-key test below
    // follows up.
    EXPECT_EQ(switcher.caret().switchAwaitingKey()->first, "en");
}

TEST_F(CaretAdoptionLaunchTest, LooksThatFindNothingToAdoptEndWithOneLine) {
    launchApp();
    struct Case {
        std::string text;
        platform::AXRange selection;
        std::string verdict;
    };
    // In turn: a caret between two spaces, a range of two characters, and a word that mixes Latin
    // and Cyrillic letters.
    for (const Case& c : std::vector<Case>{
             {"one  two", {4, 0}, "no-word caret=4/8"},
             {"one two", {1, 2}, "selection selected=2 caret=1/7"},
             {"abвг", {2, 0}, "mixed-word word=4 caret=2/4"},
         }) {
        show(c.text);
        clickAt(c.selection.location);
        // Set after the click, because a click alone cannot produce the two selected characters of
        // the second case.
        editor->modify([&] { field()->select(c.selection); });
        // The log grows from case to case, so each case checks that exactly one line was added.
        const std::size_t before = caretLines().size();
        clock.advance(1.0);
        std::vector<std::string> lines = caretLines();
        ASSERT_EQ(lines.size(), before + 1) << c.text;
        // The verdict becomes part of a regular expression, so special characters in a new case
        // would need escaping. The time may be anything from 290 to 399 ms.
        EXPECT_THAT(lines.back(), ::testing::MatchesRegex("layout/caret: click -> " + c.verdict +
                                                          " looks=3 at=(29|3[0-9])[0-9]ms app=.*"))
            << c.text;
        EXPECT_EQ(source(), InputSources::russianID) << c.text;
    }
}

TEST_F(CaretAdoptionLaunchTest, TheApostropheBelongsToTheWordAndAHyphenEndsIt) {
    launchApp();
    show("well-don't");
    // Offset 7 is inside "don't", which runs from 5 to 10: five characters with the apostrophe,
    // and none from "well".
    clickAt(7);
    clock.advance(1.0);
    EXPECT_THAT(caretLines().front(), HasSubstr("select en word=5 from=ru caret=7/10"));
}

TEST_F(CaretAdoptionLaunchTest, AKeyTypedAfterTheClickCancelsTheRun) {
    launchApp();
    show("да нет");
    clickAt(6);
    // Long enough for the first look and too short for the second, hence looks=1 and a time of 100
    // to 199 ms in the line.
    clock.advance(0.1);
    desktop.inputEvents().tapKey(KeyCode::rightArrow);
    clock.advance(1.0);
    EXPECT_THAT(caretLines(),
                ElementsAre(::testing::MatchesRegex(
                    "layout/caret: click -> already ru word=3 cancelled-by-key looks=1 at=1[0-9][0-9]ms "
                    "app=.*")));
}

TEST_F(CaretAdoptionLaunchTest, AnActivationInsideTheClickWindowStartsNoFocusRun) {
    launchApp();
    auto other = platform::StandInApps::launchTextEditor(desktop.workspace());
    desktop.workspace().activate(editor->pid());
    // Lets any run begun by these activations finish, so that the generation read below belongs to
    // the click.
    clock.advance(1.0);
    show("one  two");
    clickAt(4);
    const std::int64_t clickRun = switcher.caret().generation();
    clock.advance(0.1);
    desktop.workspace().activate(other->pid());
    clock.runUntilIdle();
    EXPECT_EQ(switcher.caret().generation(), clickRun);
    clock.advance(1.0);
    // Outside the window an activation starts its own run.
    desktop.workspace().activate(editor->pid());
    clock.runUntilIdle();
    EXPECT_EQ(switcher.caret().generation(), clickRun + 1);
}

TEST_F(CaretAdoptionLaunchTest, TheFirstKeyAfterAnAdoptionSwitchIsCheckedOnce) {
    launchApp();
    show("see");
    clickAt(3);
    clock.advance(0.5);
    // The person wanted Russian after all: the first key reads as Russian on the Russian source.
    ASSERT_EQ(desktop.inputSources().select(InputSources::russianID), InputSources::noError);
    desktop.inputEvents().typeKeys("f");
    clock.runUntilIdle();
    // The second key must add no line: the first one has used up the check.
    desktop.inputEvents().typeKeys("f");
    clock.runUntilIdle();
    std::vector<std::string> lines = logLinesStarting("layout/caret: first key");
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0],
                ::testing::MatchesRegex("layout/caret: first key keys=ru tis=ru after=[0-9]+ms MISMATCH - "
                                        "mismatches 1 of 1 this session"));
}

TEST_F(CaretAdoptionLaunchTest, TheRuleOffStartsNoRun) {
    // Set before the launch, so the rule is already off when the app starts. The same kind of
    // click switches to English in the first test.
    platform::Environment::current().set("MARLET_RULE_CARET_WORD_LANG", "0");
    launchApp();
    show("see window");
    clickAt(2);
    clock.advance(1.0);
    EXPECT_THAT(caretLines(), IsEmpty());
    EXPECT_EQ(source(), InputSources::russianID);
}

} // namespace
