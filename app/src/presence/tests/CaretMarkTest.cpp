/*
 * Tests the caret mark from its pure parts up to the running object. Plain tests cover the judging
 * of caret rectangles, the polling budget, the springs and the drawing with tables of limits. The
 * fixture tests then launch a simulated editor, show a phase, advance the fake clock so that polls
 * and animation ticks run, and hide the mark again. Much of what they check is read from the
 * summary line logged when a session ends, so the clock has to move on after hiding before the log
 * is read.
 */
#include "presence/CaretMark.hpp"

#include "design/Water.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "presence/CaretMarkGeometry.hpp"
#include "presence/CaretMarkPolicy.hpp"
#include "presence/CaretMarkView.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CaretQuirkField.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

using platform::Rect;
using platform::TextField;
using testing::CaretQuirkField;
using Verdict = CaretMarkGeometry::Verdict;
using CaretMarkPolicy::Pace;

const std::vector<Rect> builtInBounds{Rect{{0, 0}, {1512, 982}}};

TEST(CaretMarkGeometryTest, JudgesEachKindOfUnbelievableRectangle) {
    const Rect field{{100, 100}, {200, 40}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The field spans x 100 to 300 and y 100 to 140, and the rows sit on both sides of each limit.
    // Heights of 2 and 120 pass while 1.5 is flat and 121 is huge. An x of 95 or 305 passes though
    // it is 5 points outside the field, but 93 does not. With no field the displays decide: -1 and
    // 1512.5 pass, -1.5 and 1513 are off screen, and an empty display list holds nothing.
    struct Case {
        std::optional<Rect> line;
        std::optional<double> x;
        std::optional<Rect> field;
        std::vector<Rect> displays;
        Verdict verdict;
    } cases[] = {
        {Rect{{120, 110}, {0, 0}}, 120, field, builtInBounds, Verdict::zero},
        {Rect{{120, 110}, {1, 0}}, 120, field, builtInBounds, Verdict::flat},
        {Rect{{120, 110}, {0, 1.5}}, 120, field, builtInBounds, Verdict::flat},
        {Rect{{120, 110}, {0, 2}}, 120, field, builtInBounds, Verdict::ok},
        {Rect{{120, 100}, {0, 120}}, 120, std::nullopt, builtInBounds, Verdict::ok},
        {Rect{{120, 100}, {0, 121}}, 120, std::nullopt, builtInBounds, Verdict::huge},
        {Rect{{93, 110}, {0, 16}}, 93, field, builtInBounds, Verdict::outside},
        {Rect{{95, 110}, {0, 16}}, 95, field, builtInBounds, Verdict::ok},
        {Rect{{305, 110}, {0, 16}}, 305, field, builtInBounds, Verdict::ok},
        {Rect{{120, 139}, {0, 16}}, 120, field, builtInBounds, Verdict::outside},
        {Rect{{120, 110}, {0, 16}}, 120, std::nullopt, {}, Verdict::offscreen},
        {Rect{{1512.5, 110}, {0, 16}}, 1512.5, std::nullopt, builtInBounds, Verdict::ok},
        {Rect{{1513, 110}, {0, 16}}, 1513, std::nullopt, builtInBounds, Verdict::offscreen},
        {Rect{{-1, 110}, {0, 16}}, -1, std::nullopt, builtInBounds, Verdict::ok},
        {Rect{{-1.5, 110}, {0, 16}}, -1.5, std::nullopt, builtInBounds, Verdict::offscreen},
        {Rect{{nan, 110}, {0, 16}}, 120, field, builtInBounds, Verdict::none},
        {Rect{{120, 110}, {0, std::numeric_limits<double>::infinity()}}, 120, field, builtInBounds,
         Verdict::none},
        {std::nullopt, 120, field, builtInBounds, Verdict::none},
        {Rect{{120, 110}, {0, 16}}, std::nullopt, field, builtInBounds, Verdict::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaretMarkGeometry::judge(c.line, c.x, c.field, c.displays), c.verdict)
            << (c.line ? c.line->origin.x : -1) << " " << (c.line ? c.line->size.height : -1);
    }
}

TEST(CaretMarkGeometryTest, DecidesOneLineUpOnlyWhenTheNeighbourIsExactlyOneLineLower) {
    using Shift = CaretMarkGeometry::Shift;
    const Rect collapsed{{200, 100}, {0, 16}};
    // The drop from the collapsed rectangle to the probe is compared with the line height of 16: 2
    // points means in place, 14 and 18 pass as one line, and 10 fits neither. The probe may lie
    // 1.5 points sideways but not 1.6. Heights may differ by 4 on a line of 16 and by 2 on a line
    // of 4, so the allowance depends on the line height, and a line of 1.9 is too low to decide.
    struct Case {
        Rect collapsed;
        Rect probe;
        double probeX;
        Shift shift;
    } cases[] = {
        {collapsed, Rect{{200, 102}, {8, 16}}, 200, Shift::inPlace},
        {collapsed, Rect{{200, 118}, {8, 16}}, 201.5, Shift::oneLineUp},
        {collapsed, Rect{{200, 114}, {8, 16}}, 200, Shift::oneLineUp},
        {collapsed, Rect{{200, 110}, {8, 16}}, 200, Shift::undecided},
        {collapsed, Rect{{200, 116}, {8, 16}}, 201.6, Shift::undecided},
        {collapsed, Rect{{200, 116}, {8, 20}}, 200, Shift::oneLineUp},
        {collapsed, Rect{{200, 116}, {8, 20.1}}, 200, Shift::undecided},
        {Rect{{200, 100}, {0, 4}}, Rect{{200, 100}, {8, 6}}, 200, Shift::inPlace},
        {Rect{{200, 100}, {0, 4}}, Rect{{200, 100}, {8, 6.1}}, 200, Shift::undecided},
        {Rect{{200, 100}, {0, 1.9}}, Rect{{200, 100}, {8, 1.9}}, 200, Shift::undecided},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaretMarkGeometry::collapsedShift(c.collapsed, c.probe, c.probeX), c.shift)
            << c.probe.origin.y << " " << c.probe.size.height << " " << c.probeX;
    }
}

TEST(CaretMarkGeometryTest, CentresThePanelOnTheCaretLine) {
    // The x comes from the first argument, not from the rectangle: 150 - 24 = 126. The line's
    // middle is 132 + 8 = 140 from the top, which becomes 842 from the bottom of a 982-point
    // screen, and half the panel's 48 brings the origin to 818.
    EXPECT_EQ(CaretMarkGeometry::panelFrame(150, Rect{{146, 132}, {0, 16}}, 982),
              (Rect{{126, 982 - 140 - 24}, {48, 48}}));
}

TEST(CaretMarkPolicyTest, TheBudgetSlowsAfterThreeSlowSteadyReadsAndStopsOnOneVerySlowOne) {
    struct Step {
        bool steady;
        double caretMs;
        double pollMs;
        CaretMarkPolicy::Budget after;
    };
    // A steady caret read of 25 ms counts as slow and one of 24.9 ms sets the count back to 0. The
    // third slow read in a row lowers the pace to idle, and a later fast read clears the count but
    // not the pace. A caret read of 120 ms, or a whole poll of 300 ms even when unsteady, turns
    // the pace off at once, and a fast read afterwards does not turn it on again.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"three slow",
         {{true, 25, 25, {1, Pace::full}},
          {true, 30, 30, {2, Pace::full}},
          {true, 119, 119, {3, Pace::idle}}}},
        {"a fast read between",
         {{true, 25, 25, {1, Pace::full}},
          {true, 24.9, 25, {0, Pace::full}},
          {true, 25, 25, {1, Pace::full}}}},
        {"unsteady reads do not count",
         {{false, 100, 100, {0, Pace::full}}, {false, 119, 200, {0, Pace::full}}}},
        {"a 120 ms caret read", {{true, 120, 120, {0, Pace::off}}, {true, 1, 1, {0, Pace::off}}}},
        {"a 300 ms poll, unsteady", {{false, 0, 300, {0, Pace::off}}}},
        {"a 299 ms poll, unsteady", {{false, 0, 299, {0, Pace::full}}}},
        {"idle does not return",
         {{true, 30, 30, {1, Pace::full}},
          {true, 30, 30, {2, Pace::full}},
          {true, 30, 30, {3, Pace::idle}},
          {true, 1, 1, {0, Pace::idle}}}},
    };
    for (const auto& c : cases) {
        // The budget carries over from step to step within a case, so the order of the steps
        // matters; a new case starts from a fresh one.
        CaretMarkPolicy::Budget budget;
        for (const auto& step : c.steps) {
            budget.record(step.steady, step.caretMs, step.pollMs);
            EXPECT_EQ(budget, step.after) << c.name << " at " << step.caretMs;
        }
    }
}

TEST(CaretMarkPolicyTest, TheIntervalFollowsActivityAndLossAndTheDelayNeverUndercutsFourPolls) {
    // Pace off gives no interval at all. Without a usable caret the wait is 1 second once it is
    // lost and 0.25 before that. The fast 0.033 needs full pace, a usable caret and activity less
    // than 0.4 seconds ago, and the last flag cancels it even at 0 seconds.
    struct Case {
        Pace pace;
        bool usable;
        bool lost;
        double since;
        bool none;
        std::optional<double> interval;
    } cases[] = {
        {Pace::off, true, false, 0, false, std::nullopt}, {Pace::full, false, true, 0, false, 1.0},
        {Pace::full, false, false, 0, false, 0.25},       {Pace::idle, true, false, 0, false, 0.25},
        {Pace::full, true, false, 0.399, false, 0.033},   {Pace::full, true, false, 0.4, false, 0.25},
        {Pace::full, true, false, 0, true, 0.25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaretMarkPolicy::interval(c.pace, c.usable, c.lost, c.since, c.none), c.interval)
            << CaretMarkPolicy::rawValue(c.pace) << " " << c.since;
    }
    // The first argument is in seconds and the second in milliseconds. Four polls of 25 ms make
    // 0.1 s, which outweighs 0.033 but not 0.25, while four of 120 ms make 0.48 s.
    EXPECT_DOUBLE_EQ(CaretMarkPolicy::pollDelay(0.033, 25), 0.1);
    EXPECT_DOUBLE_EQ(CaretMarkPolicy::pollDelay(0.25, 25), 0.25);
    EXPECT_DOUBLE_EQ(CaretMarkPolicy::pollDelay(0.25, 120), 0.48);
    EXPECT_DOUBLE_EQ(CaretMarkPolicy::pollDelay(1.0, 300), 1.2);
}

TEST(CaretMarkSummaryTest, PercentilesOfNoneAndOneSample) {
    EXPECT_EQ(CaretMark::percentile({}, 0.5), "-");
    EXPECT_EQ(CaretMark::percentile({}, 1), "-");
    for (double q : {0.5, 0.9, 1.0}) {
        // 2.25 is exact in binary, so formatting to one decimal meets a true tie and rounds to the
        // even digit, giving 2.2 rather than 2.3.
        EXPECT_EQ(CaretMark::percentile({2.25}, q), "2.2");
    }
    // The samples come in descending order, so the result depends on sorting them. The median of
    // ten is the sixth value, not the mean of the fifth and sixth, and the 0.9 percentile is the
    // tenth.
    const std::vector<double> ten{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(CaretMark::percentile(ten, 0.5), "6.0");
    EXPECT_EQ(CaretMark::percentile(ten, 0.9), "10.0");
    EXPECT_EQ(CaretMark::percentile({1, 2, 3}, 0.5), "2.0");
}

class CaretMarkTest : public testing::AppTest {
protected:
    // The mark member is already constructed when this body runs, so the setting has to take
    // effect at show time. Without it show would hide the mark, as the test with the setting off
    // expects.
    CaretMarkTest() { (void)platform::Defaults::standard().set(CaretMark::settingKey, true); }

    // An editor whose single-line field holds "hello" with the caret at its end.
    Editor editorWithText(TextField::Options options = {}) {
        options.value = "hello";
        auto editor = launchEditor("com.example.Editor", "Editor", nullptr);
        modify(editor, [&](TextField& f) { f.setValue(options.value); });
        return editor;
    }
    std::vector<std::string> summaries() const { return logLinesStarting("caret-mark:"); }

    CaretMark mark;
};

TEST_F(CaretMarkTest, SessionsOpenOnListeningOnlyAndAQuickHideWritesNoSummary) {
    mark.show(CaretMark::Phase::recognising);
    EXPECT_EQ(mark.phase(), std::nullopt);
    mark.show(CaretMark::Phase::listening);
    // Repeating the phase that is already shown continues session 1 instead of opening another.
    mark.show(CaretMark::Phase::listening);
    EXPECT_EQ(mark.session(), 1u);
    EXPECT_TRUE(mark.isAnimating());
    clock.advance(0.19);
    mark.hide();
    clock.advance(1);
    EXPECT_TRUE(summaries().empty());

    auto editor = editorWithText();
    mark.show(CaretMark::Phase::listening);
    clock.advance(0.5);
    mark.show(CaretMark::Phase::recognising);
    EXPECT_EQ(mark.shownPhase(), CaretMark::Phase::recognising);
    // Going back to listening after recognising starts session 3 and closes session 2, whose
    // summary is the single line found below. The 0.3 seconds that session 3 lasts are enough for
    // a line of its own, unlike the 0.19 of the first session.
    mark.show(CaretMark::Phase::listening);
    EXPECT_EQ(mark.session(), 3u);
    clock.advance(0.3);
    EXPECT_EQ(summaries().size(), 1u);
    mark.hide();
    clock.advance(1);
    EXPECT_EQ(summaries().size(), 2u);
}

TEST_F(CaretMarkTest, WithTheSettingOffShowHides) {
    (void)platform::Defaults::standard().set(CaretMark::settingKey, false);
    mark.show(CaretMark::Phase::listening);
    EXPECT_EQ(mark.phase(), std::nullopt);
    EXPECT_EQ(mark.session(), 0u);
}

TEST_F(CaretMarkTest, TheMarkSitsOnTheCaretLineAndDipsWhenTheLineChanges) {
    auto field = TextField::make({.multiline = true, .value = "one\ntwo"});
    field->setFrame(Rect{{110, 130}, {580, 200}});
    auto editor = launchEditor("com.example.Editor", "Editor", field);
    mark.show(CaretMark::Phase::listening);
    clock.advance(1);
    // The expected x is the field's 110 plus an inset of 4 and three characters of 8 points; the y
    // is its 130 plus an inset of 2 and one line of 16.
    ASSERT_TRUE(mark.latest());
    // "two" ends at column 3 of line 1.
    EXPECT_EQ(mark.latest()->line, (Rect{{110 + 4 + 24, 130 + 2 + 16}, {0, 16}}));
    EXPECT_EQ(mark.latest()->pid, editor.pid());
    ASSERT_TRUE(mark.panel());
    const Rect frame = mark.panel()->window().frame();
    // The caret line is measured from the top of the screen and the window from the bottom, so the
    // line's middle at 156 turns into 826, and the panel starts 24 below that.
    EXPECT_EQ(frame, (Rect{{138 - 24, 982 - (148 + 8) - 24}, {48, 48}}));
    EXPECT_TRUE(mark.panel()->window().isVisible());
    EXPECT_TRUE(mark.panel()->window().ignoresMouseEvents());
    EXPECT_NEAR(mark.presenceSpring().x, 1, 0.02);

    // The lowest presence while the caret moves, tick by tick.
    auto lowestWhileMovingTo = [&](std::int64_t offset) {
        modify(editor, [&](TextField& f) { f.select({offset, 0}); });
        // Starts above the resting presence of 1, so that the first tick replaces it.
        double lowest = 2;
        for (int tick = 0; tick < 30; ++tick) {
            // Advancing one tick at a time matters: the dip springs back within these 30 ticks,
            // and a single long advance would show only the recovered value.
            clock.advance(CaretMarkMotion::tickInterval);
            lowest = std::min(lowest, mark.presenceSpring().x);
        }
        return lowest;
    };
    // Offset 5 is column 1 of the second line, so the caret moves sideways only and the presence
    // has to stay up. Offset 2, used next, lies in the first line and brings the dip.
    EXPECT_GT(lowestWhileMovingTo(5), 0.95) << "along the same line";
    EXPECT_EQ(mark.latest()->line.origin.x, 110 + 4 + 8);
    // Capped at 0.55 when placed, and one tick of springing back before it is seen.
    EXPECT_LT(lowestWhileMovingTo(2), 0.75) << "to the line above";
    ASSERT_TRUE(mark.latest());
    EXPECT_EQ(mark.latest()->line.origin.y, 132);
    EXPECT_NEAR(mark.presenceSpring().x, 1, 0.02);

    mark.hide();
    clock.advance(1);
    EXPECT_FALSE(mark.isAnimating());
    EXPECT_FALSE(mark.panel()->window().isVisible());
    const auto lines = summaries();
    ASSERT_EQ(lines.size(), 1u);
    // The summary is matched in fragments, which leaves the poll counts and the timings free to
    // change.
    EXPECT_NE(lines[0].find("caret-mark: app=com.example.Editor polls="), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" route=[A "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("] discovery=[A:ok 1] poll ms p50="), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" pace=full collapsed=in place checks="), std::string::npos) << lines[0];
}

TEST_F(CaretMarkTest, ACollapsedRectangleOneLineUpIsLoweredAndTheAnswerIsRemembered) {
    auto field = CaretQuirkField::make({.multiline = true, .value = "one\ntwo"});
    field->setFrame(Rect{{110, 130}, {580, 200}});
    field->quirk = CaretQuirkField::Quirk::collapsedOneLineUp;
    auto editor = launchEditor("com.example.Editor", "Editor", field);
    // Offset 5 is column 1 of the second line, whose true top is 130 + 2 + 16 = 148. The quirk
    // reports the collapsed caret one line higher, so reaching 148 below proves that the mark
    // lowered it.
    modify(editor, [](TextField& f) { f.select({5, 0}); });
    // The second session runs against the same field and application, and has to give the same
    // lowered line as the first.
    for (int session = 0; session < 2; ++session) {
        mark.show(CaretMark::Phase::listening);
        clock.advance(0.6);
        ASSERT_TRUE(mark.latest()) << session;
        EXPECT_EQ(mark.latest()->line, (Rect{{110 + 4 + 8, 148}, {0, 16}})) << session;
        mark.hide();
        clock.advance(0.1);
    }
    const auto lines = summaries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" collapsed=one line up, lowered checks="), std::string::npos) << lines[0];
    // The first session cannot know the shift beforehand, so it must have made at least one check.
    EXPECT_EQ(lines[0].find("checks=0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" collapsed=one line up, lowered checks="), std::string::npos) << lines[1];
}

TEST_F(CaretMarkTest, UnbelievableRectanglesSelectionsAndLostFocusShowNoMark) {
    using Quirk = CaretQuirkField::Quirk;
    // The first row pins the complete list of attempts and their order, A, D, B, C, with one try
    // each. The next three pin only the verdict of the first attempt. In the last row the
    // rectangle is fine but two characters are selected, which is reported as a quiet reason
    // instead of a verdict.
    struct Case {
        Quirk quirk;
        platform::AXRange selection;
        const char* expected;
    } cases[] = {
        {Quirk::zero, {5, 0}, "discovery=[A:zero 1; D:none 1; B:none 1; C:zero 1]"},
        {Quirk::flat, {5, 0}, "discovery=[A:flat "},
        {Quirk::tall, {5, 0}, "discovery=[A:huge "},
        {Quirk::notANumber, {5, 0}, "discovery=[A:none "},
        {Quirk::none, {1, 2}, "quiet=[selection, not a caret "},
    };
    auto field = CaretQuirkField::make({.value = "hello"});
    field->setFrame(Rect{{110, 130}, {580, 24}});
    auto editor = launchEditor("com.example.Editor", "Editor", field);
    for (const auto& c : cases) {
        editor.app->modify([&] {
            field->quirk = c.quirk;
            field->select(c.selection);
        });
        mark.show(CaretMark::Phase::listening);
        clock.advance(0.6);
        EXPECT_FALSE(mark.latest()) << c.expected;
        mark.hide();
        clock.advance(0.1);
        // Summaries pile up over the cases, so the last line is the one that belongs to this case.
        const auto lines = summaries();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.expected), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("usable=0 route=[none]"), std::string::npos) << lines.back();
    }
}

TEST_F(CaretMarkTest, OnlyAFieldFrameOfSomeWidthAndHeightHoldsTheCaretIn) {
    // The caret after "hello" lies more than 6 points right of a field frame this narrow.
    const struct {
        double width;
        bool shown;
    } frames[] = {{0, true}, {0.5, false}, {580, true}};
    auto field = CaretQuirkField::make({.value = "hello"});
    auto editor = launchEditor("com.example.Editor", "Editor", field);
    // The caret stands at 110 + 4 + 5 * 8 = 154. A frame 0.5 wide ends at 110.5, more than 43
    // points short of it, and rejects the caret. A frame of width 0 is not used as a limit, so the
    // same caret is accepted.
    for (const auto& frame : frames) {
        editor.app->modify([&] {
            field->setFrame(Rect{{110, 130}, {frame.width, 24}});
            field->select({5, 0});
        });
        mark.show(CaretMark::Phase::listening);
        clock.advance(0.6);
        EXPECT_EQ(mark.latest().has_value(), frame.shown) << "a frame " << frame.width << " wide";
        mark.hide();
        clock.advance(0.1);
    }
}

TEST_F(CaretMarkTest, LiveTypingWritesMakeTheCaretBeReadFast) {
    auto editor = editorWithText();
    mark.noteWrite(); // before any session: nothing to note
    mark.show(CaretMark::Phase::listening);
    clock.advance(0.3);
    // Both sessions last 1.3 seconds with an unmoving caret and differ only in these writes, so
    // the gap in poll counts comes from noteWrite.
    for (int i = 0; i < 10; ++i) {
        mark.noteWrite();
        clock.advance(0.1);
    }
    mark.hide();
    clock.advance(0.1);
    mark.show(CaretMark::Phase::listening);
    clock.advance(1.3);
    mark.hide();
    clock.advance(0.1);
    auto polls = [](const std::string& line) {
        const auto at = line.find(" polls=");
        // The 7 skips the length of " polls=", and stoi stops at the first character after the
        // digits.
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 7));
    };
    // One second at 0.033 is about 30 reads and 1.3 seconds at 0.25 is about 5, so the limits of
    // 25 and 6 leave a little room for the start of a session.
    const auto lines = summaries();
    ASSERT_EQ(lines.size(), 2u);
    // A second of writes every 0.1 s: a read every 0.033 s; a second without: every 0.25 s.
    EXPECT_GE(polls(lines[0]), 25) << lines[0];
    EXPECT_LE(polls(lines[1]), 6) << lines[1];
}

TEST_F(CaretMarkTest, ASecureFieldIsRefusedInTheSummary) {
    auto editor = launchEditor("com.example.Login", "Login", TextField::make({.secure = true}));
    mark.show(CaretMark::Phase::listening);
    clock.advance(0.6);
    mark.hide();
    clock.advance(0.1);
    // Comparing the complete list shows that there is one line and that it carries no poll figures
    // or caret data. The panel must not have been created either.
    EXPECT_EQ(summaries(),
              std::vector<std::string>{"caret-mark: app=com.example.Login nothing read: secure field"});
    EXPECT_FALSE(mark.panel());
}

TEST_F(CaretMarkTest, ASlowApplicationTurnsThePaceOffAndTheMarkGoes) {
    auto editor = editorWithText();
    mark.show(CaretMark::Phase::listening);
    clock.advance(0.6);
    ASSERT_TRUE(mark.latest());
    // 0.13 seconds is above the 120 ms at which a single caret read turns the pace off. The mark
    // is confirmed as placed first, so that its absence afterwards can be put down to the latency.
    modify(editor, [](TextField& f) { f.setLatency(0.13); });
    clock.advance(2);
    EXPECT_FALSE(mark.latest());
    mark.hide();
    clock.advance(0.1);
    const auto lines = summaries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" pace=off"), std::string::npos) << lines[0];
}

TEST_F(CaretMarkTest, WithReduceMotionTheMarkComesAndGoesWithoutAFadeAndRecoloursForTheAppearance) {
    desktop.workspace().setReduceMotion(true);
    auto editor = editorWithText();
    mark.show(CaretMark::Phase::listening);
    clock.advance(0.3);
    ASSERT_TRUE(mark.view());
    // An exact 1 after 0.3 seconds shows that the presence was set outright, since a spring would
    // only come near it.
    EXPECT_EQ(mark.presenceSpring().x, 1);
    // With motion reduced, 24 is the listening diameter for a level of 0.5, and the 11 below is
    // the fixed recognising size that replaces the breathing one.
    EXPECT_EQ(mark.view()->diameter(), 24);
    EXPECT_EQ(mark.view()->strength(), 1);
    mark.show(CaretMark::Phase::recognising);
    clock.advance(0.1);
    EXPECT_EQ(mark.view()->diameter(), 11);
    const auto light = mark.view()->colour();
    platform::ui::Hosting::current().setSystemColorScheme(platform::ui::ColorScheme::dark);
    clock.advance(0.05);
    EXPECT_NE(mark.view()->colour(), light);
    // A changed colour alone could still be the wrong one, so the expected value is resolved from
    // the dark accent itself.
    const Water dark{true, MarletMaterialPalette::current(), false};
    EXPECT_EQ(mark.view()->colour(),
              dark.accent().resolve(platform::ui::ColorScheme::dark, CaretMarkView::startColour));

    // Another application in front: the mark goes within a tick or two, and at once without a fade.
    auto other = launch("com.example.Other", "Other");
    clock.advance(0.15);
    EXPECT_FALSE(mark.placed());
    EXPECT_EQ(mark.presenceSpring().x, 0);
    EXPECT_FALSE(mark.panel()->window().isVisible());
    EXPECT_TRUE(mark.isAnimating()) << "the timer keeps running while a phase is set";
}

TEST(CaretMarkMotionTest, SpringsSubStepAndTheDiameterFollowsPhaseAndMotion) {
    CaretMarkSpring spring = CaretMarkMotion::presence();
    EXPECT_NEAR(spring.c, 39.68627, 1e-5);
    EXPECT_NEAR(CaretMarkMotion::level().c, 21.44295, 1e-5);
    EXPECT_NEAR(CaretMarkMotion::breath().c, 11.38420, 1e-5);
    EXPECT_EQ(CaretMarkMotion::breath().x, 9);
    spring.target = 1;
    CaretMarkSpring one = spring;
    one.step(1.0 / 240);
    // From rest the damping adds nothing, so the first step gives a velocity of stiffness times
    // distance times time, 700 * 1 / 240. The position then moves by this new velocity, not by the
    // old one of 0, which explains the second division by 240.
    EXPECT_NEAR(one.v, 700.0 / 240, 1e-12);
    EXPECT_NEAR(one.x, 700.0 / 240 / 240, 1e-12);
    CaretMarkSpring split = spring;
    // Eight short steps must equal one step of 8/240, so a late timer tick lands where punctual
    // ones would have.
    for (int i = 0; i < 8; ++i) {
        split.step(1.0 / 240);
    }
    spring.step(8.0 / 240);
    EXPECT_NEAR(spring.x, split.x, 1e-12);
    spring.snap(0.3);
    EXPECT_EQ(spring.x, 0.3);
    EXPECT_EQ(spring.target, 0.3);
    EXPECT_EQ(spring.v, 0);

    // Listening runs from 16 to 32 with the level held between 0 and 1, so 0.5 gives 24.
    // Recognising takes the breath of 12 passed below, or 11 with motion reduced. Presence
    // multiplies the result and is itself limited: 2 counts as 1.3, giving 32 * 1.3 = 41.6, and -1
    // counts as 0.
    struct Case {
        bool recognising;
        bool reduce;
        double level;
        double presence;
        double diameter;
    } cases[] = {
        {false, false, 0, 1, 16},   {false, false, 0.5, 1, 24}, {false, false, 2, 1, 32},
        {false, false, -1, 1, 16},  {false, true, 0.5, 1, 24},  {true, false, 0.5, 1, 12},
        {true, true, 0.5, 1, 11},   {false, false, 1, 2, 41.6}, {false, false, 1, -1, 0},
        {false, false, 1, 0.5, 16},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CaretMarkMotion::diameter(c.recognising, c.reduce, c.level, 12, c.presence), c.diameter,
                    1e-9)
            << c.recognising << c.reduce << " " << c.level << " " << c.presence;
    }
}

TEST(CaretMarkViewTest, DrawsASoftGlowOnlyAboveItsThresholds) {
    const Rect bounds{{0, 0}, {48, 48}};
    auto alphaAt = [&](double diameter, double strength, platform::ui::Rgba colour, int x, int y,
                       double scale = 1) {
        auto bitmap = platform::ui::drawToBitmap({48, 48}, scale, [&](platform::ui::Canvas& canvas) {
            CaretMarkView::draw(canvas, colour, bounds, diameter, strength);
        });
        return bitmap.pixel(x, y).a;
    };
    const platform::ui::Rgba colour = CaretMarkView::startColour;
    // The middle reaches 0.62 at full strength and half of that at strength 0.5.
    EXPECT_NEAR(alphaAt(32, 1, colour, 24, 24), 0.62, 0.03);
    EXPECT_NEAR(alphaAt(32, 0.5, colour, 24, 24), 0.31, 0.03);
    // This pixel is about 18 points above the centre, outside the radius of 16, while the one
    // checked next is about 10 away and still inside the glow.
    EXPECT_EQ(alphaAt(32, 1, colour, 24, 6), 0);
    EXPECT_GT(alphaAt(32, 1, colour, 24, 14), 0.05);
    // At scale 16 the middle is pixel 384 and a 0.6-point dot is nearly 10 pixels wide. At scale 1
    // it would cover part of one pixel and could not be told apart from nothing.
    EXPECT_EQ(alphaAt(0.5, 1, colour, 384, 384, 16), 0);
    EXPECT_GT(alphaAt(0.6, 1, colour, 384, 384, 16), 0);
    EXPECT_EQ(alphaAt(32, 0.004, colour, 24, 24), 0);
    EXPECT_EQ(alphaAt(32, 1, {std::nan(""), 0, 0, 1}, 24, 24), 0);

    CaretMarkView view;
    view.setDiameter(10);
    view.setDiameter(10);
    view.setStrength(0.5);
    view.setStrength(0.5);
    view.setColour(colour);
    // Five calls ask for three redraws, because setting the same diameter or strength again asks
    // for none.
    EXPECT_EQ(view.redrawsAsked(), 3);
}

} // namespace
} // namespace marlet
