/*
 * Drives the launched app with physical key labels and checks what Command-Z does to the
 * correction just made. Typing ghbdtn on the U.S. source puts привет into the field and moves the
 * source to Russian; the undo must bring back the keys, the source, the pasteboard and the word
 * statistics together. The tests read the result from the editor's field, the current source, the
 * switcher's state and the log. Time moves through the test clock, so the waits decide whether a
 * gesture is in time and whether a delayed source change has landed. Rules are switched through
 * the environment before launch.
 */
#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/Scenario.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

namespace KeyCode = platform::KeyCode;

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Command-Z after a correction, through the real input tap.
class LayoutUndoLaunchTest : public marlet::testing::LayoutLaunchTest {
protected:
    // Command-Z `after` seconds after the correction, then time for the source to come back.
    void undoAfter(double after, std::uint64_t more = 0) {
        // typeCorrected has already spent 0.1 s, so it is taken off here: undoAfter(1.9) advances
        // 1.8 and the key lands 1.9 s after the correction. A value below 0.1 would ask for a
        // negative advance.
        clock.advance(after - 0.1);
        tap(KeyCode::z, platform::EventFlags::command | more);
        clock.advance(1.0);
    }
};

TEST_F(LayoutUndoLaunchTest, ACorrectionIsTakenBackInOnePasteAndTheSourceComesBackOnceCommandIsUp) {
    launchApp();
    (void)desktop.pasteboard().setString("what was copied");
    typeCorrected("ghbdtn ");
    ASSERT_THAT(field(), ::testing::EndsWith("привет "));
    ASSERT_EQ(source(), InputSources::russianID);
    ASSERT_TRUE(switcher.typing().lastCorrection() && switcher.typing().lastCorrection()->didSwitch);
    EXPECT_THAT(logLinesStarting("layout: corrected [6 chars: ghbdtn] -> [6 chars: привет] (ru, layout "
                                 "scheduled: waiting for exact "
                                 "receipt"),
                SizeIs(1));
    ASSERT_TRUE(LayoutAppStats::shared().bundle());
    // Kept as a copy so that both count lookups name the same application, whatever happens in
    // between.
    const std::string bundle = *LayoutAppStats::shared().bundle();
    // Read after the correction, when the word already counts as Russian. The undo must therefore
    // move one word across: one more English, one fewer Russian than here.
    const auto [english, russian] = LayoutAppStats::shared().counts(bundle);

    undoAfter(1.9);
    EXPECT_THAT(field(), ::testing::EndsWith("\nghbdtn "));
    EXPECT_EQ(LayoutAppStats::shared().counts(bundle), std::pair(english + 1, russian - 1))
        << "the application's word goes back to the language it was typed in";
    EXPECT_EQ(source(), InputSources::usID) << "the source returns although Command-Z held the selections";
    EXPECT_FALSE(switcher.typing().lastCorrection());
    // The undo goes through the pasteboard, so the copied text is checked after a further wait
    // that leaves time for it to be put back.
    clock.advance(5.0);
    EXPECT_EQ(desktop.pasteboard().string(), "what was copied");
    EXPECT_THAT(
        logLinesStarting("layout: disagreement"),
        ElementsAre(
            "layout: disagreement -> [6 chars: ghbdtn] (gesture undo, en) — first undo, respected now, "
            "memory not armed (R46)"));
    EXPECT_THAT(logLinesStarting("layout: undo source restore"), IsEmpty());
}

TEST_F(LayoutUndoLaunchTest, TheUndoPasteGivesBackWhatWasCopiedAfterTheCorrection) {
    launchApp();
    marlet::testing::Scenario scenario{desktop, clock};
    // The two copies differ so that the last expectation can tell them apart: an undo that gave
    // back the contents from before the correction would leave "before the word".
    const auto outcome = scenario.run(R"(
        copy "before the word"
        type ghbdtn
        press space
        advance 0.1
        expect field "\nпривет "
        expect source russian
        copy "after the word"
        advance 0.5
        press cmd+z
        advance 1
        expect field "\nghbdtn "
        expect source us
        advance 5
        expect pasteboard "after the word"
    )");
    EXPECT_TRUE(outcome.ok()) << ::testing::PrintToString(outcome.failures);
    EXPECT_THAT(logLinesStarting("layout: disagreement -> [6 chars: ghbdtn]"), SizeIs(1));
}

TEST_F(LayoutUndoLaunchTest, ASourceThePersonPicksBeforeCommandIsUpWins) {
    // A second Russian source gives the person a pick that is neither the U.S. source the undo
    // would restore nor the Russian one the correction selected, so the final source shows who
    // won.
    desktop.inputSources().enable(InputSources::russianPCID);
    launchApp();
    typeCorrected("ghbdtn ");
    clock.advance(0.5);
    // Pressed and released by hand instead of with undoAfter, because the pick has to happen while
    // Command is still down. The undo is done at Z, but the return of the source waits for Command
    // to come up.
    desktop.inputEvents().pressKey(KeyCode::command);
    desktop.inputEvents().pressKey(KeyCode::z);
    desktop.inputEvents().releaseKey(KeyCode::z);
    clock.runUntilIdle();
    desktop.inputSources().select(InputSources::russianPCID);
    clock.advance(0.1);
    desktop.inputEvents().releaseKey(KeyCode::command);
    clock.advance(1.0);
    EXPECT_THAT(field(), ::testing::EndsWith("ghbdtn "));
    EXPECT_EQ(source(), InputSources::russianPCID);
    EXPECT_THAT(logLinesStarting("layout: undo source restore dropped"), SizeIs(1));
}

TEST_F(LayoutUndoLaunchTest, OnlyAPlainCommandZWithinTwoSecondsUndoes) {
    struct Case {
        std::string_view name;
        double after;
        std::uint64_t more;
        bool undone;
    };
    // Two undos of the same word can arm the veto, after which ghbdtn is no longer converted. One
    // undone row keeps the word convertible for the rows below it; take care when adding another.
    const Case cases[] = {
        {"at 1.9 s", 1.9, 0, true},
        {"at 2.1 s the editor has the key", 2.1, 0, false},
        {"with Shift", 0.5, platform::EventFlags::shift, false},
        {"with Option", 0.5, platform::EventFlags::option, false},
    };
    launchApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(KeyCode::returnKey);
        // A row without an undo leaves the source on Russian, where the same keys would give
        // Russian letters directly and there would be nothing to correct.
        desktop.inputSources().select(InputSources::usID);
        clock.advance(1.0);
        typeCorrected("ghbdtn ");
        ASSERT_THAT(field(), ::testing::EndsWith("\nпривет "));
        // The log keeps growing across rows, so the count before the gesture is subtracted: after
        // the first row it is 1, and a row without an undo must give 1 - 1 = 0.
        const std::size_t undos = logLinesStarting("layout: disagreement").size();
        undoAfter(c.after, c.more);
        EXPECT_EQ(logLinesStarting("layout: disagreement").size() - undos, c.undone ? 1u : 0u);
        if (c.undone) {
            EXPECT_THAT(field(), ::testing::EndsWith("\nghbdtn "));
        }
    }
}

TEST_F(LayoutUndoLaunchTest, TheSecondUndoOfTheSameWordArmsTheVetoAndTheWordThenStays) {
    launchApp();
    // The second pass also proves that one undo does not block the word: it must be converted
    // again before it can be undone again.
    for (int round = 0; round < 2; ++round) {
        tap(KeyCode::returnKey);
        desktop.inputSources().select(InputSources::usID);
        clock.advance(1.0);
        typeCorrected("ghbdtn ");
        ASSERT_THAT(field(), ::testing::EndsWith("\nпривет ")) << round;
        undoAfter(0.5);
    }
    EXPECT_THAT(logLinesStarting(
                    "layout: disagreement veto -> [6 chars: ghbdtn] (gesture undo, en) — not converting this "
                    "word for 15 min"),
                SizeIs(1));
    tap(KeyCode::returnKey);
    desktop.inputSources().select(InputSources::usID);
    clock.advance(1.0);
    typeCorrected("ghbdtn ");
    EXPECT_THAT(field(), ::testing::EndsWith("\nghbdtn "));
    // No source is selected after this wait, because the vetoed word was left as typed and the
    // source never moved from U.S.
    clock.advance(LayoutDisagreementMemory::vetoTTL);
    tap(KeyCode::returnKey);
    typeCorrected("ghbdtn ");
    EXPECT_THAT(field(), ::testing::EndsWith("\nпривет ")) << "the veto is over after 900 s";
}

TEST_F(LayoutUndoLaunchTest, WithoutTheSecondStrikeRuleTheFirstUndoArmsTheVeto) {
    platform::Environment::current().set("MARLET_RULE_VETO_SECOND", "0");
    launchApp();
    typeCorrected("ghbdtn ");
    undoAfter(0.5);
    EXPECT_THAT(logLinesStarting("layout: disagreement veto -> [6 chars: ghbdtn]"), SizeIs(1));
    tap(KeyCode::returnKey);
    desktop.inputSources().select(InputSources::usID);
    clock.advance(1.0);
    typeCorrected("ghbdtn ");
    EXPECT_THAT(field(), ::testing::EndsWith("\nghbdtn "));
}

TEST_F(LayoutUndoLaunchTest, WithoutTheOneGestureRuleTheUndoIsTypedAndThePasteboardUntouched) {
    platform::Environment::current().set("MARLET_RULE_ONE_GESTURE", "0");
    launchApp();
    (void)desktop.pasteboard().setString("what was copied");
    // Taken after the test's own copy and before typing, so an unchanged count covers the
    // correction as well as the undo.
    const std::int64_t changes = desktop.pasteboard().changeCount();
    typeCorrected("ghbdtn ");
    undoAfter(1.0);
    EXPECT_THAT(field(), ::testing::EndsWith("\nghbdtn "));
    EXPECT_EQ(desktop.pasteboard().changeCount(), changes) << "no paste";
    EXPECT_EQ(source(), InputSources::usID);
}

TEST_F(LayoutUndoLaunchTest, ALiveFlipIsMadeWhileTypingAndItsUndoKeepsTheWordAlone) {
    launchApp(true);
    // No space is typed yet, so a conversion seen here cannot come from the end of the word.
    type("ghbdtn");
    EXPECT_THAT(field(), ::testing::EndsWith("\nпривет")) << "flipped before the word ended";
    EXPECT_THAT(logLinesStarting("layout: LIVE flip"), SizeIs(1));
    type(" ");
    EXPECT_THAT(field(), ::testing::EndsWith("\nпривет "));

    clock.advance(0.1);
    ASSERT_EQ(source(), InputSources::russianID);
    tap(KeyCode::returnKey);
    desktop.inputSources().select(InputSources::usID);
    clock.advance(LayoutSwitcher::verifyWindow); // keys on U.S. now are the person's choice
    // Three letters are enough for the flip. The clock has not moved since, so the text is already
    // Russian while the source change is still pending.
    type("ghb");
    ASSERT_TRUE(switcher.live().flippedWord());
    ASSERT_THAT(field(), ::testing::EndsWith("\nпри"));
    ASSERT_TRUE(switcher.typing().lastCorrection());
    EXPECT_FALSE(switcher.typing().lastCorrection()->didSwitch) << "the source has not arrived yet";
    clock.advance(LayoutSwitcher::layoutSelectionDelay);
    ASSERT_TRUE(switcher.typing().lastCorrection());
    EXPECT_TRUE(switcher.typing().lastCorrection()->didSwitch);
    tap(KeyCode::z, platform::EventFlags::command); // the key handler forgets the flip at the next letter
    clock.advance(1.0);
    EXPECT_THAT(field(), ::testing::EndsWith("\nghb"));
    EXPECT_EQ(switcher.typing().buf(), "ghb") << "the word goes on from the keys typed";
    EXPECT_FALSE(switcher.live().flippedWord());
    EXPECT_TRUE(switcher.live().retypeVeto());
    EXPECT_THAT(logLinesStarting("layout: UNDO live flip -> [3 chars: ghb] (no permanent exceptions"),
                SizeIs(1));
    EXPECT_THAT(logLinesStarting("layout: disagreement -> [3 chars: ghb] (live flip undo)"), SizeIs(1));
    // The retype veto set by the undo covers the rest of this word: ghb plus dtn would otherwise
    // make привет again at the space.
    type("dtn ");
    EXPECT_THAT(field(), ::testing::EndsWith("\nghbdtn ")) << "the rest of the word is not flipped again";
}

} // namespace

namespace {

TEST_F(LayoutUndoLaunchTest, WithTheCodeUndoRuleADigitAfterALiveFlipRestoresTheKeys) {
    platform::Environment::current().set("MARLET_RULE_CODE_UNDO", "1");
    launchApp(true);
    type("ghb");
    ASSERT_THAT(field(), ::testing::EndsWith("\nпри"));
    // The digit is evidence of code, so the three flipped letters go back to keys and the digit
    // joins them: при becomes ghb1, four characters.
    type("1");
    EXPECT_THAT(field(), ::testing::EndsWith("\nghb1"));
    EXPECT_THAT(logLinesStarting("layout: LIVE undo [3 chars: при] -> [4 chars: ghb1] (code evidence «1»)"),
                SizeIs(1));
    EXPECT_TRUE(switcher.live().retypeVeto());
    EXPECT_FALSE(switcher.typing().lastCorrection()) << "nothing of the flip is left for Command-Z";
}

TEST_F(LayoutUndoLaunchTest, ARefusedSelectionLeavesTheBridgeToConvertTheRestOfTheWord) {
    launchApp(true);
    // With selection refused, the source stays on U.S. through the whole word, so d, t and n still
    // arrive as Latin letters and have to be converted one by one to complete привет.
    switcher.selection().suppress(10); // as right after a Command shortcut
    type("ghbdtn ");
    EXPECT_THAT(field(), ::testing::EndsWith("\nпривет "));
    EXPECT_THAT(logLinesStarting("layout: LIVE flip [3 chars: ghb] -> [3 chars: при] (ru, TIS select refused "
                                 "(⌘ cooldown or source "
                                 "race), Unicode bridge"),
                SizeIs(1));
    EXPECT_EQ(source(), InputSources::usID);
}

} // namespace

namespace {

TEST_F(LayoutUndoLaunchTest, AnEditorThatLosesBackspacesIsListedAfterTwoMissesInARow) {
    launchApp();
    // Launched after launchApp so that it takes the front from the first editor. The field()
    // helper still reads that first editor, hence lossy->fieldValue() below.
    auto lossy = platform::StandInApps::launchLossyEditor(desktop.workspace());
    clock.advance(1.0);
    const std::string bundle = "com.example.LossyEditor";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        desktop.inputSources().select(InputSources::usID);
        clock.advance(LayoutSwitcher::verifyWindow);
        tap(KeyCode::returnKey);
        typeCorrected("ghbdtn ");
        clock.advance(1.0);
        // Six letters need six Backspaces; with two lost, four letters go and "gh" stays in front
        // of the inserted word.
        EXPECT_THAT(lossy->fieldValue(), ::testing::EndsWith("\ngh" + std::string("привет ")))
            << "two of the six Backspaces were lost";
        // Checks both sides of the threshold: the first miss must not list the application, the
        // second must.
        EXPECT_EQ(switcher.frontmost().learnedUnreliableBundles().contains(bundle), round == 2);
    }
}

} // namespace
