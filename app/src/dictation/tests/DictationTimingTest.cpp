/*
 * Checks the two log lines that account for the time between releasing the key and delivering the
 * text. A key-up is stored in the shared timing object, beginRequest picks it up as the zero
 * point, and the request then collects stages, notes and events. finishDelivered writes the wait
 * line, built from stages and notes, and logSummary writes the end-timing line, built from marks.
 * Either call also releases the activity hold the request was given.
 */
#include "dictation/DictationTiming.hpp"

#include "dictation/DictationActivity.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class DictationTimingTest : public AppTest {
protected:
    // The key-up, then the main thread taking the capture over `delay` seconds later.
    std::shared_ptr<DictationTiming> requestAfter(double delay,
                                                  std::optional<std::string> owner = std::nullopt) {
        // The key-up has to be stored before the clock moves, since the gap up to beginRequest is
        // what becomes the main-queue time.
        DictationTiming::shared().keyUp(clock.now());
        clock.advance(delay);
        return DictationTiming::shared().beginRequest(std::move(owner), clock.now(),
                                                      DictationTiming::uptime());
    }
    static std::vector<std::string> timingLines() {
        std::vector<std::string> lines;
        for (auto& line : logLines()) {
            // Other code logs through the same log, so only the two kinds of line under test are
            // kept, in the order they were written.
            if (line.starts_with("wait ") || line.starts_with("dictation/end-timing ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(DictationTimingTest, TheMainQueuesWaitAfterTheKeyUpGivesANoteAStageAndAMark) {
    struct Case {
        double delay;
        // A regular expression for the whole line, because the eight-digit request id is not known
        // beforehand.
        std::string wait;
        std::string timing;
    };
    for (
        const auto& [delay, wait, timing] : {
            // 200 ms is long enough to earn the bracketed note, 40 ms is not. With no delay the
            // wait line drops its main-queue stage, but the end-timing line keeps the mark at 0.
            Case{
                0.2,
                R"(wait 200 ms: main-queue 200 \+ delivered 0  \[Main queue waited 200 ms before stopping capture\] \[request [0-9A-F]{8}\])",
                "dictation/end-timing (ms after key-up): main-queue 200@main · delivered 200@main"},
            Case{0.04, R"(wait 40 ms: main-queue 40 \+ delivered 0 \[request [0-9A-F]{8}\])",
                 "dictation/end-timing (ms after key-up): main-queue 40@main · delivered 40@main"},
            Case{0.0, R"(wait 0 ms: delivered 0 \[request [0-9A-F]{8}\])",
                 "dictation/end-timing (ms after key-up): main-queue 0@main · delivered 0@main"},
        }) {
        auto request = requestAfter(delay);
        request->finishDelivered("delivered");
        EXPECT_EQ(request->logSummary(), timing);
        auto lines = timingLines();
        // Lines of the earlier cases are still in the log, so only the last two are compared.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_THAT(lines[lines.size() - 2], MatchesRegex(wait)) << delay;
        EXPECT_EQ(lines.back(), timing);
    }
}

TEST_F(DictationTimingTest, EachRequestWritesItsLinesOnce) {
    auto request = requestAfter(0.05);
    clock.advance(0.3);
    // A stage covers the time since the previous one ended: 350 - 50 = 300 ms here, and later 550
    // - 350 = 200 ms for paste.
    request->stage("recognition");
    request->note("retry without vocabulary");
    // The false argument leaves the @main suffix off this mark; events recorded with true carry
    // it.
    request->recordEvent("recognition", false, DictationTiming::uptime());
    clock.advance(0.1);
    // A repeated name at 450 ms, which must not replace the 350 already held.
    request->recordEvent("recognition", true, DictationTiming::uptime());
    // Recorded late with an earlier time: 450 - 300 = 150 ms, so it sorts ahead of recognition.
    request->recordEvent("wav-ready", true, DictationTiming::uptime() - 0.3);
    clock.advance(0.1);
    request->finishDelivered("paste");
    // Closing again adds neither a second wait line nor another mark.
    request->finishDelivered("paste");
    request->logSummary();
    EXPECT_EQ(request->logSummary(), std::nullopt);
    auto lines = timingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], MatchesRegex(R"(wait 550 ms: main-queue 50 \+ recognition 300 \+ paste 200  )"
                                       R"(\[retry without vocabulary\] \[request .{8}\])"));
    EXPECT_EQ(lines[1], "dictation/end-timing (ms after key-up): main-queue 50@main · wav-ready 150@main · "
                        "recognition 350 · delivered 550@main")
        << "sorted by time, the first time of each mark";
}

TEST_F(DictationTimingTest, ASummaryAloneWritesOnlyTheEndTimingAndAStopWithoutKeyUpSaysSo) {
    auto first = requestAfter(0.02);
    // Stages feed the wait line alone, so this one leaves no trace when just the summary is
    // written.
    first->stage("recognition");
    EXPECT_TRUE(first->logSummary());
    EXPECT_THAT(timingLines(), ElementsAre("dictation/end-timing (ms after key-up): main-queue 20@main"));

    clock.advance(1.0);
    auto stopped =
        DictationTiming::shared().beginRequest(std::nullopt, clock.now(), DictationTiming::uptime());
    clock.advance(0.25);
    stopped->recordEvent("completion", true, DictationTiming::uptime());
    stopped->stage("ignored");
    EXPECT_EQ(stopped->logSummary(),
              "dictation/end-timing (ms after stop): main-queue 0@main · completion 250@main");
    // The key-up stays known for this query even after a request has used it. It lies 1.27 s
    // before now, so a date 10 s back precedes it by 8.73 s; a date after the key-up gives
    // nothing.
    EXPECT_NEAR(*DictationTiming::shared().keyUpOffset(clock.now() - 10), 10 - 1.25 - 0.02, 1e-6);
    EXPECT_EQ(DictationTiming::shared().keyUpOffset(clock.now()), std::nullopt);
}

TEST_F(DictationTimingTest, EitherClosingEndsTheRequestsHold) {
    const std::string hold = DictationActivity::begin();
    auto request = requestAfter(0.01, hold);
    EXPECT_EQ(request->activityOwner(), hold);
    EXPECT_TRUE(DictationActivity::isHeld(hold));
    request->finishDelivered("paste");
    EXPECT_FALSE(DictationActivity::isActive());

    const std::string second = DictationActivity::begin();
    // The request is given the hold as its owner, and the summary alone is enough to end it,
    // without a delivery.
    requestAfter(0.01, second)->logSummary();
    EXPECT_FALSE(DictationActivity::isActive());
}

} // namespace
} // namespace marlet::testing
