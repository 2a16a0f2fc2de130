/*
 * Exercises the monthly statistics from outside: events go in through static record calls, and
 * results are read back from a month's snapshot, the JSON file and the change notifications. The
 * fixture's observer and its tests share one counter. Draining the main queue delivers what is
 * pending and then zeroes the counter, so a count covers the calls since the previous drain, and
 * the order of drains and events matters. The scoring tests at the end use no fixture, since they
 * check functions of plain text.
 */
#include "stats/MonthlyStats.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "stats/tests/StatsTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <gtest/gtest.h>
#include <utility>

using namespace marlet;
using platform::Defaults;
using platform::Files;
using Counts = MonthlyStats::CorrectionCounts;

namespace {

// The facade over the process's store, in a test run's temporary folder, with the clock in March.
class MonthlyStatsTest : public marlet::testing::StatsTest {
protected:
    MonthlyStatsTest() {
        // Events without a date of their own land on this day, the same one thisMonth() asks for.
        clock.setNow(date(14));
        changes = platform::NotificationCenter::defaultCenter().observe(
            std::string(MonthlyStats::didChangeNotification),
            [this](const platform::Notification&) { ++posted; });
    }

    // Takes a fresh snapshot at each call, so a month kept in a variable does not show later
    // events.
    MonthlyStatsMonth thisMonth() const { return MonthlyStats::snapshot(date(14)).record; }
    // Notifications delivered once the main queue has run.
    int deliveredNotifications() {
        clock.runUntilIdle();
        // Reads and zeroes in one step, so that the next check starts from none.
        return std::exchange(posted, 0);
    }

    int posted = 0;
    // Declared after the counter and so destroyed before it, since the callback writes to that
    // counter.
    platform::NotificationCenter::Token changes;
};

} // namespace

TEST_F(MonthlyStatsTest, EventsAreCountedAndAnnouncedOnTheMainQueueAfterTheCall) {
    MonthlyStats::recordQuickAction();
    EXPECT_EQ(posted, 0) << "never inside the caller";
    EXPECT_EQ(deliveredNotifications(), 1);
    MonthlyStats::recordQuickReply();
    MonthlyStats::recordLayoutCorrection();
    MonthlyStats::recordLayoutUndo();
    MonthlyStats::recordLayoutUndo();
    MonthlyStats::recordMeetingSeconds(date(2), 0);
    EXPECT_EQ(deliveredNotifications(), 5) << "one for each call, rejected meeting seconds included";
    // Neither an empty text nor a correction that changes nothing is an event, so nothing is
    // announced, unlike the zero meeting seconds above.
    MonthlyStats::recordDictation("", 1, 2, 0);
    MonthlyStats::recordCorrection("same", "same");
    EXPECT_EQ(deliveredNotifications(), 0);

    auto month = thisMonth();
    EXPECT_EQ(month.quickActions, 1);
    EXPECT_EQ(month.quickReplies, 1);
    // One correction less two undos stops at zero instead of going to -1.
    EXPECT_EQ(month.layoutCorrections, 0);
    // The file is expected within two seconds of the event, so the test moves its clock instead of
    // waiting.
    clock.advance(2);
    EXPECT_TRUE(Files::exists(temporary() / "marlet-monthly-stats.json"));
}

TEST_F(MonthlyStatsTest, TypingSamplesAnnounceOnlyTheWritesTheyCause) {
    MonthlyStats::recordTypingGap(0.1); // makes the month's ledger
    EXPECT_EQ(deliveredNotifications(), 1);
    // Together with the first sample these make 25, and the 24 added here cause a single
    // announcement between them.
    for (int sample = 2; sample <= 25; ++sample) {
        MonthlyStats::recordTypingGap(0.1);
    }
    EXPECT_EQ(deliveredNotifications(), 1);
    // Only the first round passes true and a missing gap, which is why both totals below are 1
    // after 25 rounds.
    for (int event = 1; event <= 25; ++event) {
        MonthlyStats::recordTypingActivity(1, 1, 0, event == 1, 0.1);
        MonthlyStats::recordBenefitSample(1, 1, 0, event == 1 ? std::nullopt : std::optional(0.1));
    }
    EXPECT_EQ(deliveredNotifications(), 2);
    EXPECT_EQ(thisMonth().measuredEditingBursts, 1);
    EXPECT_EQ(thisMonth().measuredBenefitUntimedStarts, 1);
}

TEST_F(MonthlyStatsTest, DictationCountsTheCharactersAndWordsOfItsText) {
    // Eleven characters of which "é" is one, whatever its encoding; three words.
    MonthlyStats::recordDictation("Cafe\xCC\x81, 42 ok", 3, 4, 1);
    auto month = thisMonth();
    EXPECT_EQ(month.dictatedCharacters, 11);
    EXPECT_EQ(month.dictatedWords, 3);
    EXPECT_EQ(month.measuredCappedSpeechWorkSeconds, 3);
    EXPECT_EQ(month.activeDays, std::vector<std::int64_t>{14});
    EXPECT_EQ(deliveredNotifications(), 1);
}

TEST_F(MonthlyStatsTest, TheSwitchDropsEventsWhileOffButNotSnapshotsOrTheReset) {
    MonthlyStats::recordQuickAction();
    MonthlyStats::setEnabled(false);
    EXPECT_FALSE(MonthlyStats::isEnabled());
    EXPECT_FALSE(MonthlyStats::ensureTrackingStarted());
    // From here to the meeting seconds each call is dropped without a notification.
    MonthlyStats::recordQuickAction();
    MonthlyStats::recordDictation("hello", std::nullopt, 1, 0);
    MonthlyStats::recordCorrection("teh", "the");
    MonthlyStats::recordTypingGap(0.1);
    MonthlyStats::recordMeetingSeconds(date(3), 60);
    EXPECT_EQ(deliveredNotifications(), 2) << "the event and the switch";
    EXPECT_EQ(thisMonth().quickActions, 1) << "snapshots work while off";
    EXPECT_EQ(thisMonth().dictations, 0);

    // The reset works with the switch still off, and leaves the month equal to one never written
    // to.
    MonthlyStats::resetStatistics();
    EXPECT_EQ(thisMonth(), MonthlyStatsMonth{});
    EXPECT_EQ(deliveredNotifications(), 1);

    ASSERT_TRUE(Defaults::standard().set(MonthlyStats::enabledKey, "yes"));
    EXPECT_TRUE(MonthlyStats::isEnabled()) << "a value that is not a Boolean leaves statistics on";
}

TEST_F(MonthlyStatsTest, SwitchingOnStartsTrackingBeforeAnyEvent) {
    MonthlyStats::setEnabled(true);
    EXPECT_EQ(deliveredNotifications(), 1);
    clock.advance(2);
    auto json =
        platform::parseJson(marlet::testing::readBack(temporary() / "marlet-monthly-stats.json").value())
            .value();
    EXPECT_EQ(json["firstTrackedMonth"], "2025-03");
    // No event has been recorded, so the first tracked month is saved while the months stay empty.
    EXPECT_EQ(json["months"], platform::Json::object());
    EXPECT_TRUE(MonthlyStats::ensureTrackingStarted());
}

TEST_F(MonthlyStatsTest, ACorrectionIsScoredIntoItsKinds) {
    MonthlyStats::recordCorrection("teh quick  fox", "The quick fox.");
    auto month = thisMonth();
    // teh -> The: a typo with a case change at T; the doubled space and the full stop: punctuation.
    EXPECT_EQ(month.measuredTypoCorrections, 1);
    EXPECT_EQ(month.measuredCaseCorrections, 1);
    EXPECT_EQ(month.measuredPunctuationCorrections, 2);
    // The seconds saved are kept by day of the month, here under the clock's 14th.
    EXPECT_EQ(month.savedBenefitLedger->correctionSecondsByDay.at(14), 12);
}

// A word changed in both letters and case counts once under each, as Hello to hallo does, but H to
// j is only a typo. A word added or removed is a typo, and a mark added, removed or replaced is
// punctuation. For "Ab,ab" the losing alignment would drop "Ab" and the comma and add the "!",
// giving {2, 0, 1}.
TEST(MonthlyStatsScoringTest, CorrectionsByKind) {
    struct Case {
        const char* before;
        const char* after;
        // In the order punctuation, case, typos.
        Counts counts;
    } cases[] = {
        {"teh", "the", {0, 0, 1}},
        {"hello", "Hello", {0, 1, 0}},
        {"hello world", "hello, world", {1, 0, 0}},
        {"hello", "hello!", {1, 0, 0}},
        {"one two", "one  two", {1, 0, 0}},
        {"Hello", "hello", {0, 1, 0}},
        {"Hello", "jello", {0, 0, 1}},
        {"Hello", "hallo", {0, 1, 1}},
        {"Привет мир", "привет, мир", {1, 1, 0}},
        {"a b", "a", {1, 0, 1}},
        {"", "word", {0, 0, 1}},
        {"word", "", {0, 0, 1}},
        {"x", "!", {1, 0, 1}},
        // Of two alignments as costly and with as many typos, the one with more case changes wins.
        {"Ab,ab", "ab!", {1, 1, 1}},
        {"Cafe\xCC\x81", "Caf\xC3\xA9", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the trace tells which pair failed.
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        EXPECT_EQ(MonthlyStats::scoreCorrection(c.before, c.after), c.counts);
    }
}

TEST(MonthlyStatsScoringTest, TokensAndWords) {
    using Kind = MonthlyStats::CorrectionToken::Kind;
    // Letters and digits run together into one word, while each other character, spaces and
    // newlines included, is a mark of its own.
    EXPECT_EQ(MonthlyStats::correctionTokens("Hello, world"),
              (std::vector<MonthlyStats::CorrectionToken>{
                  {Kind::word, "Hello"}, {Kind::mark, ","}, {Kind::mark, " "}, {Kind::word, "world"}}));
    EXPECT_EQ(MonthlyStats::correctionTokens("x2\n"),
              (std::vector<MonthlyStats::CorrectionToken>{{Kind::word, "x2"}, {Kind::mark, "\n"}}));
    // Apostrophes and the dash split words: it, s, 2, o, clock, now.
    EXPECT_EQ(MonthlyStats::countWords("  it's 2 o'clock—now "), 6);
    EXPECT_EQ(MonthlyStats::countWords(""), 0);
    EXPECT_EQ(MonthlyStats::countWords("..."), 0);
}
