#include "layout/LayoutFlipThenProbe.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

// What happens after a live flip, for the logs.
class FlipThenProbeTest : public testing::LayoutTest {
protected:
    LayoutFlipThenProbe probe;

    std::vector<std::string> lines() { return logLinesStarting("layout/flip-then: "); }
    void letters(int n) {
        for (int i = 0; i < n; ++i) {
            probe.flipProbeLetter();
        }
    }
    void backspaces(int n) {
        for (int i = 0; i < n; ++i) {
            probe.flipProbeBackspace();
        }
    }
};

TEST_F(FlipThenProbeTest, OutcomesAfterAFlip) {
    probe.openFlipProbe(6);
    letters(5);
    probe.openFlipProbe(6);
    backspaces(6);
    probe.openFlipProbe(6);
    letters(2);
    backspaces(7);
    EXPECT_EQ(lines().size(), 2u) << "the seventh backspace after two letters does not yet erase the word";
    backspaces(1);
    probe.openFlipProbe(6);
    backspaces(2);
    letters(1);
    probe.openFlipProbe(4);
    clock.advance(0.8);
    probe.closeFlipProbe("click");
    probe.openFlipProbe(3);
    probe.openFlipProbe(5);
    EXPECT_THAT(
        lines(),
        ElementsAre(
            "layout/flip-then: outcome=typing-on, letters 5, bs 0, word 6 chars, first event after 0 ms",
            "layout/flip-then: outcome=erased-whole-word, letters 0, bs 6, word 6 chars, first event after 0 "
            "ms",
            "layout/flip-then: outcome=erased-whole-word, letters 2, bs 8, word 6 chars, first event after 0 "
            "ms",
            "layout/flip-then: outcome=letters-after-erase, letters 0, bs 2, word 6 chars, first event after "
            "0 ms",
            "layout/flip-then: outcome=click, letters 0, bs 0, word 4 chars, first event after 800 ms",
            "layout/flip-then: outcome=new-flip, letters 0, bs 0, word 3 chars, first event after 0 ms"));
}

TEST_F(FlipThenProbeTest, NothingWithoutAnOpenProbe) {
    letters(6);
    backspaces(6);
    probe.closeFlipProbe("click");
    EXPECT_THAT(lines(), ElementsAre());
}

TEST_F(FlipThenProbeTest, TheFirstEventIsTimedInWholeMillisecondsAndKeptUntilTheLine) {
    probe.openFlipProbe(4);
    clock.advance(2.5004);
    letters(1);
    clock.advance(1.0);
    probe.closeFlipProbe("click");
    EXPECT_THAT(lines(),
                ElementsAre("layout/flip-then: outcome=click, letters 1, bs 0, word 4 chars, first event "
                            "after 2500 ms"));
}

} // namespace
} // namespace marlet
