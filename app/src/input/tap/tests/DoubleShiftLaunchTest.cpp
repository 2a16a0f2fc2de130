/*
 * Checks the double tap of the right Shift, which converts the last typed word, the selection or
 * the word before the caret between the two layouts. The tests play keys and clicks into the
 * launched app, move a manual clock and compare the editor's text, the input source, the
 * pasteboard and the log. Text typed through the tap is known to the switcher, while text put in
 * with setValue is not, and that decides which conversion route a test takes. The pasteboard
 * starts with a known copy, so a test can see whether the app gave it back.
 */
#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/TextField.hpp"
#include "stats/MonthlyStats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

namespace KeyCode = platform::KeyCode;

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr std::uint16_t rightShiftKey = 60;
constexpr std::uint16_t leftShiftKey = 56;

// The launched app with switching on and live conversion off, the stand-in editor frontmost on the
// U.S. source with Russian enabled; the right Shift and every key go through the real input tap.
class DoubleShiftLaunchTest : public marlet::testing::LayoutLaunchTest {
protected:
    // Calls the base version by its full name, because this one hides it.
    void launchApp() {
        LayoutLaunchTest::launchApp(false);
        (void)desktop.pasteboard().setString("the person's copy");
    }
    // Running until idle after each event lets the app finish with it before the next one is
    // played.
    void press(std::uint16_t keyCode) {
        desktop.inputEvents().pressKey(keyCode);
        clock.runUntilIdle();
    }
    void release(std::uint16_t keyCode) {
        desktop.inputEvents().releaseKey(keyCode);
        clock.runUntilIdle();
    }
    // Two right-Shift taps `gap` seconds apart, then time for the paste and the source.
    void doubleShift(double gap = 0.29) {
        // The gap runs from the first release to the second press. The default 0.29 s is just
        // short enough; the 0.3 s case below is already too long.
        press(rightShiftKey);
        release(rightShiftKey);
        clock.advance(gap);
        press(rightShiftKey);
        release(rightShiftKey);
        clock.advance(1.0);
    }
    // An emptied pasteboard reads as "", which differs from the person's copy and so fails the
    // check.
    std::string pasteboard() const { return desktop.pasteboard().string().value_or(""); }
    std::vector<std::string> conversionLines() const { return logLinesStarting("layout: manual conversion"); }
    std::int64_t monthCorrections() const {
        return MonthlyStats::snapshot(clock.now()).record.layoutCorrections;
    }
};

TEST_F(DoubleShiftLaunchTest, TwoQuickPressesConvertTheLiveWordAndSelectItsSource) {
    launchApp();
    // The U.S. keys g, h, b, d, t, n carry the letters of "привет" on the Russian layout.
    type("ghbdtn");
    doubleShift();
    EXPECT_EQ(field(), "\nпривет");
    EXPECT_EQ(source(), InputSources::russianID);
    clock.advance(5.0);
    EXPECT_EQ(monthCorrections(), 1);
    EXPECT_EQ(pasteboard(), "the person's copy");
    EXPECT_THAT(logLinesStarting("layout: double Shift"),
                ElementsAre("layout: double Shift → manual converter (word from layer memory)"));
    EXPECT_THAT(conversionLines(),
                ElementsAre(::testing::StartsWith(
                    "layout: manual conversion [6 chars: ghbdtn] -> [6 chars: привет] (")));
    EXPECT_THAT(conversionLines().front(), HasSubstr(", TIS scheduled + remembered until the second time"));
}

TEST_F(DoubleShiftLaunchTest, PressesThatDoNotMakeAGestureConvertNothing) {
    launchApp();
    struct Case {
        std::string name;
        std::function<void()> between;
        double gap;
    };
    // The last two cases use a 0.1 s gap, short enough for a gesture, so only the key in between
    // can be what stops it.
    for (const Case& c : std::vector<Case>{
             {"0.3 s apart", [] {}, 0.3},
             {"a letter between", [this] { type("f"); }, 0.1},
             {"the left Shift between", [this] { tap(leftShiftKey); }, 0.1},
         }) {
        // Starts a new line so that the word left by the case before is not part of this one.
        tap(KeyCode::returnKey);
        clock.advance(1.0);
        type("ghbdtn");
        press(rightShiftKey);
        release(rightShiftKey);
        c.between();
        // Taken after the step in between, because the letter case changes the text itself:
        // "ghbdtn" becomes "ghbdtnf".
        const std::string typed = field();
        const std::string sourceBefore = source();
        clock.advance(c.gap);
        press(rightShiftKey);
        release(rightShiftKey);
        // Also keeps the last tap of this case from pairing with the first tap of the next.
        clock.advance(1.0);
        EXPECT_EQ(field(), typed) << c.name;
        EXPECT_THAT(conversionLines(), IsEmpty()) << c.name;
        EXPECT_EQ(source(), sourceBefore) << c.name;
    }
}

TEST_F(DoubleShiftLaunchTest, ARightShiftWithTheLeftOneHeldIsNeverAGesture) {
    launchApp();
    type("ghbdtn");
    // Pressed only after the word, so the letters are typed without Shift; it stays down through
    // both right-Shift taps.
    press(leftShiftKey);
    press(rightShiftKey);
    release(rightShiftKey);
    clock.advance(0.1);
    press(rightShiftKey);
    release(rightShiftKey);
    release(leftShiftKey);
    clock.advance(1.0);
    EXPECT_EQ(field(), "\nghbdtn");
    // Each of the two taps is turned down by itself, so the line appears twice.
    EXPECT_EQ(logCount("layout: right ⇧ with left ⇧ held — not a gesture (R73)"), 2);
    EXPECT_THAT(conversionLines(), IsEmpty());
}

TEST_F(DoubleShiftLaunchTest, AKeptWordIsConvertedWithItsSpaceTypedAgain) {
    launchApp();
    type("vs ");
    // Shows that the switcher left the word alone at the space, so the change to "мы " can come
    // only from the gesture.
    ASSERT_EQ(field(), "\nvs ");
    doubleShift();
    EXPECT_EQ(field(), "\nмы ");
    EXPECT_EQ(source(), InputSources::russianID);
    clock.advance(5.0);
    EXPECT_EQ(pasteboard(), "the person's copy");
}

TEST_F(DoubleShiftLaunchTest, AFlipBackWithinTenSecondsTeachesNothing) {
    launchApp();
    type("ghbdtn");
    doubleShift();
    ASSERT_EQ(field(), "\nпривет");
    // With the second that doubleShift() waits at its end, the flip back comes about 4 s after the
    // first conversion.
    clock.advance(3.0);
    doubleShift();
    EXPECT_EQ(field(), "\nghbdtn");
    EXPECT_EQ(source(), InputSources::usID);
    EXPECT_EQ(logCount("layout: quick undo of a manual flip — teaching nothing (R74)"), 1);
    EXPECT_TRUE(switcher.pendingManualLessons.empty());
}

TEST_F(DoubleShiftLaunchTest, FlippingTheSwitchersOwnConversionCountsAsItsUndo) {
    launchApp();
    type("ghbdtn ");
    clock.advance(0.5);
    ASSERT_EQ(field(), "\nпривет ");
    ASSERT_EQ(monthCorrections(), 1);
    // Far beyond the ten seconds of the quick undo: taking back the switcher's own conversion
    // still counts as an undo after 100 s.
    clock.advance(100);
    doubleShift();
    EXPECT_EQ(field(), "\nghbdtn ");
    EXPECT_EQ(monthCorrections(), 0) << "the month takes its correction back";
    EXPECT_THAT(logLinesStarting("layout: double ⇧ reverted our correction "),
                ElementsAre("layout: double ⇧ reverted our correction [6 chars: привет] -> [6 chars: ghbdtn] "
                            "— counted as undo (R46), "
                            "not teaching permanent exceptions"));
    EXPECT_TRUE(switcher.pendingManualLessons.empty());
}

TEST_F(DoubleShiftLaunchTest, ASelectionIsConvertedThroughTheBorrowedPasteboard) {
    launchApp();
    // This local hides the fixture's field(), which returns text; from here on the name means the
    // text field itself.
    auto field = editor->focusedField();
    editor->modify([&] { field->setValue("руддщ цщкдв"); });
    editor->modify([&] { field->select(platform::AXRange{0, 11}); });
    desktop.inputEvents().click(platform::Point{0, 0});
    clock.runUntilIdle();
    // Selected again because the click puts a caret where the range was.
    editor->modify([&] { field->select(platform::AXRange{0, 11}); });
    doubleShift();
    EXPECT_EQ(field->value(), "hello world");
    EXPECT_EQ(source(), InputSources::usID);
    clock.advance(5.0);
    EXPECT_EQ(pasteboard(), "the person's copy");
    ASSERT_TRUE(switcher.typing().lastTypedWord());
    EXPECT_TRUE(switcher.typing().lastTypedWord()->fromSelection);
}

// A converted selection is remembered for a flip back only up to 200 characters.
TEST_F(DoubleShiftLaunchTest, OnlyASelectionOfAtMostTwoHundredCharactersIsRememberedForAFlipBack) {
    launchApp();
    auto field = editor->focusedField();
    // 200 runs first and leaves a remembered word, so the 201 case also shows that an older memory
    // does not survive.
    for (const std::int64_t length : {200, 201}) {
        SCOPED_TRACE(length);
        std::string text;
        for (std::int64_t i = 0; i < length; ++i) {
            // Builds words of five letters with a space after each, as every sixth character is a
            // space.
            text += i % 6 == 5 ? " " : "ц";
        }
        editor->modify([&] { field->setValue(text); });
        desktop.inputEvents().click(platform::Point{0, 0});
        clock.runUntilIdle();
        editor->modify([&] { field->select(platform::AXRange{0, length}); });
        doubleShift();
        EXPECT_EQ(field->value().find("ц"), std::string::npos) << "converted whole";
        // "ц" takes two bytes in UTF-8 and its U.S. counterpart one, so size equals length only
        // when no Cyrillic letter is left.
        EXPECT_EQ(field->value().size(), static_cast<std::size_t>(length)) << "one byte a character";
        EXPECT_EQ(switcher.typing().lastTypedWord().has_value(), length == 200);
        clock.advance(5.0);
    }
}

TEST_F(DoubleShiftLaunchTest, WithoutASelectionTheWordBeforeTheCaretIsSelectedAndConverted) {
    launchApp();
    auto field = editor->focusedField();
    editor->modify([&] { field->setValue("ok ghbdtn"); });
    desktop.inputEvents().click(platform::Point{0, 0});
    clock.runUntilIdle();
    // Offset 9 is the end of the text. The word before it starts at 3, so "ok " must stay as it
    // is.
    editor->modify([&] { field->select(platform::AXRange{9, 0}); });
    doubleShift();
    EXPECT_EQ(field->value(), "ok привет");
    EXPECT_EQ(source(), InputSources::russianID);
}

// A copy the person makes while the word is being selected wins: nothing is pasted, the copy stays,
// and the word the converter selected is let go so that the next key does not replace it.
TEST_F(DoubleShiftLaunchTest, AForeignCopyDuringTheWordSelectionIsRefusedAndTheCaretComesBack) {
    launchApp();
    auto field = editor->focusedField();
    editor->modify([&] { field->setValue("ok ghbdtn"); });
    desktop.inputEvents().click(platform::Point{0, 0});
    clock.runUntilIdle();
    editor->modify([&] { field->select(platform::AXRange{9, 0}); });
    // The gesture is spelled out because doubleShift() would wait a second and let the conversion
    // finish; the copy has to arrive while the word is still selected.
    press(rightShiftKey);
    release(rightShiftKey);
    clock.advance(0.1);
    press(rightShiftKey);
    release(rightShiftKey);
    // The converter has selected "ghbdtn", six characters from offset 3, and has not pasted yet.
    ASSERT_EQ(field->selection(), (platform::AXRange{3, 6}));
    desktop.pasteboard().writeStringFrom(editor->pid(), "copied meanwhile");
    clock.advance(1.0);
    EXPECT_EQ(field->value(), "ok ghbdtn");
    // An empty range at 9 is the caret where the person had left it.
    EXPECT_EQ(field->selection(), (platform::AXRange{9, 0}));
    EXPECT_THAT(logLinesStarting("layout/selection: refused without clipboard probe: "),
                ElementsAre(::testing::StartsWith(
                    "layout/selection: refused without clipboard probe: word selection could not be verified")));
    clock.advance(5.0);
    EXPECT_EQ(pasteboard(), "copied meanwhile");
}

TEST_F(DoubleShiftLaunchTest, InTheTerminalNothingIsSelectedNorPasted) {
    launchApp();
    auto terminal = platform::StandInApps::launch(desktop.workspace(), "terminal");
    clock.advance(1.0);
    // Taken after the terminal has settled, so that any later difference would come from the
    // gesture.
    const std::string before = terminal->fieldValue();
    doubleShift();
    EXPECT_EQ(terminal->fieldValue(), before);
    EXPECT_THAT(logLinesStarting("layout/selection: refused without clipboard probe: "),
                ElementsAre(::testing::StartsWith("layout/selection: refused without clipboard probe: terminal paste "
                                                  "appends instead of replacing a selection")));
}

TEST_F(DoubleShiftLaunchTest, AKeyDuringTheWordSelectionOrASecureFieldIsRefused) {
    launchApp();
    auto field = editor->focusedField();
    editor->modify([&] { field->setValue("ok ghbdtn"); });
    desktop.inputEvents().click(platform::Point{0, 0});
    clock.runUntilIdle();
    editor->modify([&] { field->select(platform::AXRange{9, 0}); });
    press(rightShiftKey);
    release(rightShiftKey);
    clock.advance(0.1);
    press(rightShiftKey);
    release(rightShiftKey);
    // Arrives right after the second release, while the word selection is still being checked. The
    // waiting in doubleShift() would make it too late.
    tap(KeyCode::rightArrow);
    clock.advance(1.0);
    EXPECT_EQ(field->value(), "ok ghbdtn");
    // The second refusal has another cause: a secure field offers nothing editable, so the log
    // holds two different reasons in this order.
    editor->modify([&] { field->setSecure(true); });
    clock.advance(1.0);
    doubleShift();
    EXPECT_THAT(logLinesStarting("layout/selection: refused without clipboard probe: "),
                ElementsAre(::testing::StartsWith("layout/selection: refused without clipboard probe: word selection "
                                                  "could not be verified"),
                            ::testing::StartsWith("layout/selection: refused without clipboard probe: no editable AX "
                                                  "field")));
    clock.advance(5.0);
    EXPECT_EQ(pasteboard(), "the person's copy");
}

} // namespace
