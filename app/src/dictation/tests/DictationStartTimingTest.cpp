/*
 * Checks the one-line report of how long a dictation start took, feeding the shared recorder fixed
 * dates instead of reading a clock. Control runs from begin at the key-down through early marks to
 * start, which folds those marks in and adds one named queue, then on to later marks and the
 * report. Taking the report closes the measurement, which leaves the shared recorder idle for the
 * next test.
 */
#include "dictation/DictationStartTiming.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class DictationStartTimingTest : public testing::AppTest {
protected:
    // The base of 1000 leaves room for times before the key-down, such as at(-0.004).
    static platform::Date at(double seconds) { return platform::Date{1000 + seconds}; }
    DictationStartTiming& timing = DictationStartTiming::shared();
};

TEST_F(DictationStartTimingTest, APressMeasuresFromItsKeyDownWithThePreMarksFoldedIn) {
    timing.mark("capture-queue", at(-1)); // idle: dropped
    timing.begin(at(0));
    timing.mark("capture-queue", at(0.002));
    // The first time of a name wins, so the report says 2 and not 3.
    timing.mark("capture-queue", at(0.003));
    timing.start(at(0.009));
    // 62.5 ms is printed as 63.
    timing.mark("mic-running", at(0.0625));
    timing.mark("first-audio", at(0.140));
    timing.mark("mic-running", at(0.200));
    // Recorded last but printed first, because the report sorts by time and accepts negative
    // offsets.
    timing.mark("before", at(-0.004));
    EXPECT_EQ(timing.report(),
              "dictation/start-timing (ms after key-down): before -4 · capture-queue 2 · queue 9 · "
              "mic-running 63 · first-audio 140");
    EXPECT_EQ(timing.report(), std::nullopt) << "a second report right after the first";
    timing.mark("late", at(1));
    EXPECT_EQ(timing.report(), std::nullopt);
}

TEST_F(DictationStartTimingTest, AKeyDownTenSecondsOldNoLongerAnchors) {
    timing.begin(at(0));
    timing.start(at(9.9));
    EXPECT_EQ(timing.report(), "dictation/start-timing (ms after key-down): queue 9900");
    timing.begin(at(20));
    timing.mark("device", at(20.1));
    // Exactly ten seconds is already too old, while 9.9 above still counted. The start itself
    // becomes the zero point, hence queue 0.
    timing.start(at(30));
    timing.mark("glow", at(30.005));
    EXPECT_EQ(timing.report(), "dictation/start-timing (ms after startRec): queue 0 · glow 5")
        << "the pre-marks of a key-down that did not count are dropped";
    timing.start(at(40));
    EXPECT_EQ(timing.report(), "dictation/start-timing (ms after startRec): queue 0")
        << "the key-down was consumed by the earlier start";
    EXPECT_EQ(timing.report(), std::nullopt);
}

TEST_F(DictationStartTimingTest, PreMarksAreCappedAndNeverOverrideMeasuredNames) {
    timing.mark("early", at(-0.5));
    timing.begin(at(0));
    // This takes one of the 16 places for pre-marks, so m15 finds no room.
    timing.mark("queue", at(0.001));
    for (int i = 0; i < 16; ++i) {
        timing.mark("m" + std::to_string(i), at(0.002 + i * 0.001));
    }
    timing.start(at(0.050));
    // Names come in the order they were recorded, whereas the report sorts by time and so puts
    // queue (50 ms) after m14 (16 ms).
    auto names = timing.markNames();
    EXPECT_EQ(names.size(), 16u) << "queue, and 15 of the 16 other pre-marks";
    EXPECT_EQ(names.front(), "queue");
    EXPECT_EQ(names.back(), "m14");
    EXPECT_TRUE(timing.report()->ends_with("queue 50")) << "the pre-mark named queue was not copied";
}

TEST_F(DictationStartTimingTest, APreMarkBeforeTheKeyDownIsDroppedByTheBeginAndByTheStart) {
    timing.begin(at(0));
    timing.mark("device", at(0.5));
    timing.begin(at(1)); // a newer key-down drops the older pre-mark
    // Older than the key-down at 1, so start leaves it out.
    timing.mark("session", at(0.9));
    timing.start(at(1.01));
    EXPECT_EQ(timing.report(), "dictation/start-timing (ms after key-down): queue 10");
}

TEST_F(DictationStartTimingTest, EqualValuesKeepTheirOrderAndTheLineIsLogged) {
    timing.start(at(0));
    timing.mark("b", at(0.001));
    timing.mark("a", at(0.001));
    // About 0.98 ms, earlier than b and a, yet listed last: sorting uses the rounded milliseconds,
    // and ties keep the order of recording.
    timing.mark("c", at(1.0 / 1024));
    timing.logReport();
    EXPECT_EQ(
        logLinesStarting("dictation/start-timing"),
        std::vector<std::string>{"dictation/start-timing (ms after startRec): queue 0 · b 1 · a 1 · c 1"});
    timing.logReport();
    EXPECT_EQ(logLinesStarting("dictation/start-timing").size(), 1u);
}

} // namespace
} // namespace marlet
