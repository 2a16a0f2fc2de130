// The polish key's route through the line typed by hand, in the launched app with a compose stage's
// corrector standing in for the correction server: the line it takes, and the lines it leaves.
#include "polish/PolishTypedLine.hpp"

#include "polish/tests/PolishStageTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The editor's field gives accessibility no text, so the polish key takes the typed line.
class PolishTypedLineTest : public marlet::testing::PolishStageTest {
protected:
    // The corrector reads this value at every call, so a test can clear it and put it back later.
    PolishTypedLineTest() { answer = "привет, как"; }
    void launchSilent(const std::function<void()>& beforeLaunch = {}) {
        launchForPolish(beforeLaunch);
        // Fails only once the app is running; from here on reading the text gives an error, which
        // sends the polish to the typed line.
        editor->modify([&] { field->fail("AXValue", platform::AXError::cannotComplete); });
        clock.runUntilIdle();
    }
    // The keys of «привет как» on the Russian source, after a Return that starts the line.
    void typeLine() {
        tap(platform::KeyCode::returnKey);
        type("ghbdtn rfr");
        markLog();
    }
    // The answer comes 0.1 s after the polish starts; its paste settles 70 ms before Command-V.
    void polishAndAnswer() {
        tapPolishKey();
        // The last 0.1 s outlasts the 70 ms for which the paste settles.
        clock.advance(0.3 + stage->correctorDelay + 0.1);
    }
    // Keeps only this route's own lines. The message about going through the clipboard starts with
    // "polish:" and must be looked for in polishLines().
    std::vector<std::string> lineRouteLines() {
        std::vector<std::string> lines;
        std::ranges::copy_if(polishLines(), std::back_inserter(lines),
                             [](const std::string& l) { return l.starts_with("polish/line"); });
        return lines;
    }
};

TEST_F(PolishTypedLineTest, TheTypedLineIsReplacedAndTheCorrectedOneIsRememberedForTheNextPolish) {
    launchSilent();
    typeLine();
    polishAndAnswer();
    EXPECT_THAT(sentTexts(), ElementsAre("привет как"));
    EXPECT_THAT(
        lineRouteLines(),
        ElementsAre("polish/line: taking own line [10 chars] - the field is silent via AX",
                    "polish/line: [10 chars, 2 words: привет как] -> [11 chars, 2 words: привет, как]"));
    EXPECT_THAT(polishLines(), Not(Contains(HasSubstr("through the clipboard"))));
    // The field still holds the line feed of the Return, while the remembered line starts after
    // it.
    EXPECT_EQ(field->value(), "\nпривет, как");
    EXPECT_EQ(switcher.typing().typedLine(), "привет, как");
    EXPECT_FALSE(switcher.isCorrecting);

    // Hides the first polish from the log checks. The sent texts are not cleared, so the list
    // below holds both: the second is the corrected line, and the corrector's equal answer leaves
    // nothing to fix.
    markLog();
    polishAndAnswer();
    EXPECT_THAT(sentTexts(), ElementsAre("привет как", "привет, как"));
    EXPECT_THAT(lineRouteLines(), Contains("polish/line: nothing to fix - silent"));
    EXPECT_EQ(switcher.typing().typedLine(), "привет, как");
}

TEST_F(PolishTypedLineTest, ALineItCannotTrustOrAnAnswerThatComesTooLateChangesNothing) {
    launchSilent();
    struct Row {
        std::string name;
        std::function<void()> act;
        std::string line;
        // Separates two kinds of refusal. When there is no line to rely on, nothing has been sent
        // and the polish goes on through the clipboard; when the text is already with the
        // corrector, a key typed meanwhile or a missing answer ends it.
        bool toClipboard;
    };
    // The rows share one launched app, so each must leave it usable for the next: the third
    // restores the answer and the fourth the Russian source.
    for (const Row& row : std::vector<Row>{
             {"no line typed since the Return",
              [this] { tap(platform::KeyCode::returnKey), markLog(), polishAndAnswer(); },
              "polish/line: no memory - the line was started without us (click, arrows, Enter)", true},
             {"a key typed while the corrector computes",
              [this] { typeLine(), tapPolishKey(), clock.advance(0.3), type("f"), clock.advance(stage->correctorDelay); },
              "polish/line: typed while computing — not applying the correction", false},
             {"no answer",
              [this] { answer.reset(), typeLine(), polishAndAnswer(), answer = "привет, как"; },
              "polish/line: corrector unavailable (", false},
             {"a line the switcher corrected itself",
              [this] {
                  tap(platform::KeyCode::returnKey);
                  desktop.inputSources().select(platform::InputSources::usID);
                  // On the US source the space ends a word that the switcher turns into Russian
                  // itself, so the keys typed no longer match the characters in the field.
                  type("ghbdtn ");
                  // Gives that correction time to finish before the log is marked and the polish
                  // key pressed.
                  clock.advance(0.1);
                  markLog();
                  polishAndAnswer();
                  desktop.inputSources().select(platform::InputSources::russianID);
              },
              "polish/line: a layer edited the line - the char count cannot be trusted", true},
         }) {
        row.act();
        // Leaves time for anything still pending, so that a correction applied late would show up
        // in the checks below.
        clock.advance(1.0);
        EXPECT_THAT(lineRouteLines(), Contains(StartsWith(row.line))) << row.name;
        // The arrow appears in the line that reports a replacement, as in the test above, so its
        // absence means that none was reported.
        EXPECT_THAT(lineRouteLines(), Not(Contains(HasSubstr(" -> ")))) << row.name;
        // Counted exactly, so a second trip through the clipboard fails as well. Each row marks
        // the log after its setup, which keeps the lines of earlier rows out of the count.
        EXPECT_EQ(std::ranges::count(polishLines(), "polish: AX transport unusable — going through the clipboard"),
                  row.toClipboard ? 1 : 0)
            << row.name;
        // The switcher must be released on every one of these ways out, not only after a
        // replacement.
        EXPECT_FALSE(switcher.isCorrecting) << row.name;
    }
}

TEST_F(PolishTypedLineTest, SwitchedOffTheGestureGoesStraightToTheClipboard) {
    // Stored before the launch, so the app finds the route switched off from its start.
    launchSilent([] { (void)platform::Defaults::standard().set("layoutTypedLinePolishOff", true); });
    // A complete line is typed all the same; the empty route log then comes from the switch and
    // not from a missing line.
    typeLine();
    polishAndAnswer();
    EXPECT_THAT(lineRouteLines(), ::testing::IsEmpty());
    EXPECT_THAT(polishLines(), Contains("polish: AX transport unusable — going through the clipboard"));
}

} // namespace
} // namespace marlet
