// The demo scenes' time base and their text runs: which step and moment a clock value shows, how
// pieces fade and keys are tapped, and how runs type, mark and fade text without moving it.
#include "settings/scenes/V4SceneFrame.hpp"
#include "settings/scenes/V4SceneRuns.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marlet;

namespace {

// A run without a colour gives -1, which no real opacity can equal, so a missing colour fails a
// comparison with 0 instead of passing as transparent.
double alpha(const std::optional<ui::Color>& color) {
    return color ? color->resolve(ui::ColorScheme::light, {}).a : -1;
}

// Sets the moment directly, without the clamping done by V4SceneFrame::of. The arguments start
// with the step, while the struct starts with the count.
V4SceneFrame at(int step, double local, int count = 5) {
    return {count, step, local};
}

V4SceneRuns fresh() {
    return {{}, ui::Color::black(), ui::Color::hex(0x3366CC), ui::Color::hex(0xE2625E)};
}

std::vector<std::string> texts(const V4SceneRuns& runs) {
    std::vector<std::string> out;
    for (const ui::TextRun& run : runs.text) {
        out.push_back(run.text);
    }
    return out;
}

TEST(V4SceneTimingTest, AClockShowsTheStepItRunsThroughAndRestsSettledOnAWholeNumber) {
    struct Case {
        int count;
        double clock;
        int step;
        double local;
    };
    // A step lasts 1.5. A whole clock value belongs to the end of the step before it, so 1.0 is
    // step 0 at 1.5, while 1.2 is step 1 at 0.2 * 1.5 = 0.3. Past the end the last step runs on:
    // 7.3 of 5 steps is step 4 at 3.3 * 1.5 = 4.95. Negative clocks rest at the very start.
    const Case cases[] = {
        {5, 1.0, 0, 1.5}, {5, 1.2, 1, 0.3}, {5, 5.0, 4, 1.5},  {5, 7.3, 4, 4.95},
        {5, 0, 0, 0},     {5, -2.5, 0, 0},  {0, 3.7, 0, 5.55}, {1, 2, 0, 3},
    };
    for (const Case& c : cases) {
        const V4SceneFrame frame = V4SceneFrame::of(c.count, c.clock);
        EXPECT_EQ(frame.step, c.step) << c.count << " steps at " << c.clock;
        EXPECT_NEAR(frame.local, c.local, 1e-9) << c.count << " steps at " << c.clock;
        EXPECT_GE(frame.count, 1);
    }
    EXPECT_EQ(V4SceneFrame::of(0, 2).count, 1) << "no steps is one step";
}

TEST(V4SceneTimingTest, SinceAndElapsedCountFromTheStartsOfSteps) {
    EXPECT_EQ(at(2, 1.0).since(3), -1) << "not begun yet";
    EXPECT_DOUBLE_EQ(at(3, 0.4).since(3), 0.4);
    // Step 4 begins one full step after step 3, hence 1.5; elapsed in the same way adds the three
    // steps gone by, 3 * 1.5 + 0.5 = 5.
    EXPECT_DOUBLE_EQ(at(4, 0).since(3), 1.5);
    EXPECT_DOUBLE_EQ(at(3, 0.5).elapsed(), 5.0);
}

TEST(V4SceneTimingTest, APieceFadesInAtTheStartOfItsRunAndOutAfterIt) {
    struct Case {
        int step;
        double local;
        std::initializer_list<int> steps;
        double fade;
        double shown;
    };
    // The fade in runs only in the first step of a run: 0.05 of 0.1 is half, but step 2 after step
    // 1 starts fully shown. The fade out takes place in the step right after the run, so step 3 at
    // 0.05 is half gone, and step 4 shows nothing of a piece that belonged to step 2.
    const Case cases[] = {
        {1, 0.05, {1, 2}, 0.1, 0.5}, {1, 0.1, {1, 2}, 0.1, 1},    {1, 1.4, {1, 2}, 0.1, 1},
        {2, 0, {1, 2}, 0.1, 1},      {3, 0.05, {1, 2}, 0.1, 0.5}, {3, 0.1, {1, 2}, 0.1, 0},
        {0, 1.5, {1, 2}, 0.1, 0},    {0, 0.1, {0}, 0.25, 0.4},    {1, 0.1, {0}, 0.25, 0.6},
        {4, 0.3, {}, 0.25, 0},       {4, 0.3, {2}, 0.25, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(at(c.step, c.local).shown(c.steps, c.fade), c.shown, 1e-9)
            << "step " << c.step << " local " << c.local << " fade " << c.fade;
    }
}

TEST(V4SceneTimingTest, ATappedKeyIsDownByAFifthOfASecondAndUpAgainByOverHalf) {
    struct Case {
        int step;
        double local;
        double down;
    };
    // A tap lasts 0.55 and is deepest at 0.35 of that, 0.1925. The two halves are unequal: 0.09625
    // is the middle of the way down, and 0.37125 lies midway between 0.1925 and 0.55.
    const Case cases[] = {{1, 0, 0},    {1, 0.1925, 1}, {1, 0.09625, 0.5}, {1, 0.37125, 0.5},
                          {1, 0.55, 0}, {1, 1.2, 0},    {2, 0.1925, 0},    {0, 0.1925, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(at(c.step, c.local).tap({1}), c.down, 1e-9) << "step " << c.step << " local " << c.local;
    }
    EXPECT_NEAR(at(3, 0.1925).tap({1, 3}), 1, 1e-9);
}

TEST(V4SceneTimingTest, TypedWordsFadeInOneAfterAnotherAndKeepTheirSpacesAndPlaces) {
    V4SceneRuns typing = fresh();
    typing.appendTyped("a b c", 0.1, 0.055);
    ASSERT_EQ(texts(typing), (std::vector<std::string>{"a ", "b ", "c"}))
        << "the spaces inside the first two runs";
    // Words start 0.055 apart and take 0.12 to fade in. At 0.1 the first has 0.1 / 0.12 = 0.8333,
    // the second 0.045 / 0.12 = 0.375, and the third, due at 0.11, has not begun.
    EXPECT_NEAR(alpha(typing.text[0].color), 0.8333, 1e-4);
    EXPECT_NEAR(alpha(typing.text[1].color), 0.375, 1e-4);
    EXPECT_EQ(alpha(typing.text[2].color), 0);

    V4SceneRuns before = fresh();
    before.appendTyped("a b c", -1);
    ASSERT_EQ(texts(before), (std::vector<std::string>{"a ", "b ", "c"}))
        << "all of it laid out before it begins";
    for (const ui::TextRun& run : before.text) {
        EXPECT_EQ(alpha(run.color), 0);
    }

    V4SceneRuns doubled = fresh();
    doubled.appendTyped("a  b", 1);
    EXPECT_EQ(texts(doubled), (std::vector<std::string>{"a ", " ", "b"})) << "two spaces leave an empty word";
}

TEST(V4SceneTimingTest, BracketsMarkWrongWordsThatAreDrawnWithoutThem) {
    V4SceneRuns marked = fresh();
    marked.appendMarked("so [sory] now", 1, 1);
    ASSERT_EQ(texts(marked), (std::vector<std::string>{"so ", "sory", " now"}));
    EXPECT_FALSE(marked.text[0].underline);
    ASSERT_TRUE(marked.text[1].underline);
    EXPECT_EQ(marked.text[1].underline->style, ui::UnderlineStyle::dotted);
    EXPECT_EQ(marked.text[1].underline->color, ui::Color::hex(0xE2625E));
    EXPECT_EQ(marked.text[1].color, ui::Color::black()) << "the wrong word keeps the ink";
    EXPECT_FALSE(marked.text[2].underline);

    V4SceneRuns open = fresh();
    open.appendMarked("so [abc", 1, 1);
    EXPECT_EQ(texts(open), (std::vector<std::string>{"so [abc"})) << "an unclosed bracket is text";

    // A part runs from an opening bracket to the next closing one, so a second opening bracket
    // inside it is kept as text. The callback appends nothing, which leaves only the text between
    // the parts in the runs, with no empty run at either end.
    V4SceneRuns fixes = fresh();
    std::vector<std::string> handed;
    fixes.appendMarked("[Hi] x] [a[b] []", 1,
                       [&handed](V4SceneRuns&, std::string_view part) { handed.emplace_back(part); });
    EXPECT_EQ(handed, (std::vector<std::string>{"Hi", "a[b", ""}))
        << "no nesting, a lone closing bracket is text, an empty pair an empty part";
    EXPECT_EQ(texts(fixes), (std::vector<std::string>{" x] ", " "}));
}

TEST(V4SceneTimingTest, AFixFlashesAndSettlesAndEveryStyleFadesOnItsColoursOnly) {
    struct Case {
        double since;
        double emphasis;
    };
    // The emphasis holds 0.75 up to the moment of the fix and has settled at 0.24 by 2; at 0.55 it
    // is midway, 0.495. The run's own opacity multiplies it, giving 0.5 * 0.495 = 0.2475.
    for (const Case c : {Case{-1, 0.75}, Case{0, 0.75}, Case{0.55, 0.495}, Case{2, 0.24}}) {
        V4SceneRuns fixed = fresh();
        fixed.appendFixed("Ivo", 0.5, c.since);
        EXPECT_NEAR(alpha(fixed.text[0].background), 0.5 * c.emphasis, 1e-9) << "since " << c.since;
        EXPECT_NEAR(alpha(fixed.text[0].color), 0.5, 1e-9);
    }
    V4SceneRuns selected = fresh();
    selected.appendSelected("note", 0.5, 0.5);
    EXPECT_NEAR(alpha(selected.text[0].background), 0.1, 1e-9);

    V4SceneRuns gone = fresh();
    gone.appendPlain("plain", 0);
    gone.appendPlain("red", 0, ui::Color::hex(0xFF0000));
    gone.appendWrong("wrong", 0);
    gone.appendFixed("fixed", 0, 0);
    gone.appendSelected("chosen", 0, 1);
    ASSERT_EQ(gone.text.size(), 5u) << "nothing left out of the layout";
    for (const ui::TextRun& run : gone.text) {
        EXPECT_EQ(alpha(run.color), 0) << run.text;
        // Not every style sets a background or underline, and alpha would give -1 for a missing
        // one, so both are checked only where present.
        if (run.background) {
            EXPECT_EQ(alpha(run.background), 0) << run.text;
        }
        if (run.underline) {
            EXPECT_EQ(alpha(run.underline->color), 0) << run.text;
        }
    }
    EXPECT_EQ(gone.text[1].color, ui::Color::hex(0xFF0000).opacity(0));
}

} // namespace
