/*
 * Drives a MonthlyStatsStore with dated events and checks the counters, the ledger and the file
 * that come out of them. An event goes to the month of its date, raises that month's counters and
 * runs the ledger step, which makes the ledger if there is none, books savings at the typing speed
 * of that moment and settles dictation that waited for a speed. Seconds once booked stay as they
 * are, so the order of events matters. The tests share the fixture's clock, calendar and file: a
 * delayed write reaches the file when the clock is advanced, and a second store opened on that
 * file plays the restart.
 */
#include "stats/tests/StatsTest.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace marlet;
using Ledger = MonthlySavedBenefitLedger;
using Pending = MonthlySavedBenefitLedger::PendingVoiceBenefit;

namespace {

class MonthlyStatsRecordTest : public marlet::testing::StatsTest {
protected:
    MonthlyStatsMonth march(const MonthlyStatsStore& store) const {
        // The first date picks the month to read. The record is returned by value, so a test may
        // keep it while it records more events into the store.
        return store.snapshot(date(1), date(1)).record;
    }
};

// A month whose 50 typing gaps of 300 ms give a typing speed of 200 characters a minute.
MonthlyStatsMonth withSpeed200() {
    MonthlyStatsMonth month;
    // 50 samples are just enough for a gap speed, so one more gap of 300 ms leaves it at 200.
    month.typingGapHistogram = {{300, 50}};
    return month;
}

} // namespace

// Each step's saved seconds, fixed when counted at the typing speed of that moment.
TEST_F(MonthlyStatsRecordTest, AScriptedMonthSavesTheExpectedSecondsAndSurvivesARestart) {
    auto store = openStore();
    // The totals run on from row to row: each step adds to the store that the earlier ones filled,
    // so the rows cannot be reordered or run alone.
    struct Step {
        const char* event;
        std::function<void()> record;
        double totalSaved;
    } steps[] = {
        {"day 3: dictation of 1,000 characters, 40 s speech, 5 s processing; no typing speed yet",
         [&] { store->recordDictation(1000, 150, 40, date(3), 50, 5); }, 0},
        {"day 4: 50 typing gaps of 0.2 s give 300 a minute: 1,000 / 300 x 60 - (40 + 5) = 155",
         [&] {
             // The first 49 gaps give no speed. The 50th makes it 300, and the ledger step of that
             // same call settles the dictation that has waited since day 3.
             for (int i = 0; i < 50; ++i) {
                 store->recordTypingGap(date(4), 0.2);
             }
         },
         155},
        {"day 5: dictation of 600 characters, 20 s speech, 4 s processing: 600 / 300 x 60 - 24 = 96",
         [&] { store->recordDictation(600, 90, 20, date(5), 30, 4); }, 155 + 96},
        {"day 5: a correction of one punctuation, one case, one typo: 3 x 3 = 9",
         [&] { store->recordTextCorrection(1, 1, 1, date(5)); }, 251 + 9},
        {"day 6: two layout fixes: 2 x 3 = 6",
         [&] {
             store->addLayoutCorrection(date(6));
             store->addLayoutCorrection(date(6));
         },
         260 + 6},
        {"day 6: one layout fix undone: what was counted stays",
         [&] { store->removeLayoutCorrection(date(6)); }, 266},
        {"day 7: 100 gaps of 0.1 s raise the speed to 600: what was counted stays",
         [&] {
             // 150 samples now put half at 74, and the 100 gaps of 100 ms go past it: 60000 / 100
             // = 600. Repricing at that speed would shrink the total below 266.
             for (int i = 0; i < 100; ++i) {
                 store->recordTypingGap(date(7), 0.1);
             }
         },
         266},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event);
        step.record();
        EXPECT_EQ(march(*store).totalSavedSeconds(), step.totalSaved);
    }
    auto record = march(*store);
    // The speed did change, which makes the unchanged total above a real check of the booked
    // amounts.
    EXPECT_EQ(record.effectiveTypingSpeed(), 600);
    const auto& ledger = *record.savedBenefitLedger;
    // The 155 s stand on day 3, when the text was dictated, not on day 4, when the speed became
    // known.
    EXPECT_EQ(ledger.voiceSecondsByDay, (std::map<std::int64_t, double>{{3, 155}, {5, 96}}));
    EXPECT_EQ(ledger.correctionSecondsByDay, (std::map<std::int64_t, double>{{5, 9}}));
    EXPECT_EQ(ledger.layoutSecondsByDay, (std::map<std::int64_t, double>{{6, 6}}));
    // The undo lowers the counter from 2 to 1, while the ledger keeps the 6 s booked on day 6.
    EXPECT_EQ(record.layoutCorrections, 1);
    EXPECT_EQ(record.voiceSavedSeconds(), 251);
    // Only the dictations made their days active; typing gaps on 4 and 7 and layout corrections on
    // 6 did not.
    EXPECT_EQ(record.activeDays, (std::vector<std::int64_t>{3, 5}));
    EXPECT_EQ(record.benefitFirstObservedDay, 3);
    EXPECT_EQ(record.benefitLastObservedDay, 5);

    // Time has to pass for the delayed write to reach the file, since the second store knows only
    // what it reads there.
    clock.advance(2);
    auto restarted = openStore();
    EXPECT_EQ(restarted->snapshot(date(15), date(20)), store->snapshot(date(15), date(20)));
    EXPECT_EQ(march(*restarted).totalSavedSeconds(), 266);
}

TEST_F(MonthlyStatsRecordTest, TypingOperationsWriteAtEveryTwentyFifthSample) {
    auto store = openStore();
    // The return value tells whether the event asked for a write. Typing events come often, so
    // between these points they only change the record in memory.
    EXPECT_TRUE(store->recordTypingGap(date(2), 0.1)) << "the first event of a month makes its ledger";
    // Samples 2 to 24 ask for nothing and the 25th does. The first one wrote because it made the
    // ledger, not because of its count.
    for (int sample = 2; sample < 25; ++sample) {
        EXPECT_FALSE(store->recordTypingGap(date(2), 0.1)) << sample;
    }
    EXPECT_TRUE(store->recordTypingGap(date(2), 0.1));
    EXPECT_FALSE(store->recordTypingGap(date(2), 2.0)) << "rejected";

    // The two kinds of event alternate, and each is counted for itself: a shared count would reach
    // 25 in the 13th round.
    for (int event = 1; event < 25; ++event) {
        EXPECT_FALSE(store->recordTypingActivity(1, 1, 0, false, date(2), 0.1));
        EXPECT_FALSE(store->recordBenefitSample(1, 1, 0, 0.1, date(2)));
    }
    EXPECT_TRUE(store->recordTypingActivity(1, 1, 0, false, date(2), 0.1));
    EXPECT_TRUE(store->recordBenefitSample(1, 1, 0, 0.1, date(2)));
    // The second argument is the number of editing events. With 0 of them the call is rejected,
    // although it brings a character and a time.
    EXPECT_FALSE(store->recordTypingActivity(1, 0, 0, false, date(2), 0.1)) << "no editing event";
    EXPECT_FALSE(store->recordBenefitSample(1, 0, 0, 0.1, date(2)));

    // Pending dictation settled by a typing sample is a ledger step, and so a write.
    auto priced = storeWith({{"2025-03", withSpeed200()}});
    // This month has a speed already, so the dictation is booked in its own call and leaves
    // nothing pending for the gap that follows.
    priced->recordDictation(100, 20, std::nullopt, date(2), 10, 0);
    EXPECT_FALSE(priced->recordTypingGap(date(2), 0.3)) << "settled by the dictation itself";
    auto waiting = withSpeed200();
    waiting.savedBenefitLedger.emplace();
    // Pending text next to a known speed, set by hand: the ledger exists, so making it cannot be
    // the reason for the write checked below.
    waiting.savedBenefitLedger->pendingVoiceByDay = {{2, {100, 10}}};
    auto unsettled = storeWith({{"2025-03", waiting}});
    EXPECT_TRUE(unsettled->recordTypingGap(date(2), 0.3)) << "the 51st gap settles what was waiting";
    // 100 characters at 200 a minute are 30 s of typing, less 10 s of voice: 20 s, booked on day
    // 2.
    EXPECT_EQ(march(*unsettled).savedBenefitLedger->voiceSecondsByDay,
              (std::map<std::int64_t, double>{{2, 100.0 / 200 * 60 - 10}}));
}

TEST_F(MonthlyStatsRecordTest, TypingGapsCountInSteps) {
    // Gaps are rounded to steps of 25 ms: 62.4 / 25 = 2.496 gives 50, and 62.5 / 25 = 2.5 gives
    // 75. The range of 0.04 to 1.5 s is tested before rounding, since 1.51 s would otherwise round
    // to 1500 and 0.039 s to 50.
    struct Case {
        double seconds;
        std::optional<std::int64_t> key;
    } cases[] = {
        {0.04, 50},
        {1.5, 1500},
        {0.0624, 50},
        {0.0625, 75},
        {0.1, 100},
        {1.51, std::nullopt},
        {0.039, std::nullopt},
        {-1, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A new store for each case, so the histogram can hold only the gap under test.
        auto store = openStore();
        store->recordTypingGap(date(2), c.seconds);
        std::map<std::int64_t, std::int64_t> expected;
        if (c.key) {
            expected[*c.key] = 1;
        }
        EXPECT_EQ(march(*store).typingGapHistogram, expected);
    }
}

TEST_F(MonthlyStatsRecordTest, TypingActivityFeedsBothSetsOfCounters) {
    auto store = openStore();
    store->recordTypingActivity(5, 6, 2, true, date(2), 0.75);
    // Negative amounts count as 0 one by one. The call itself still counts because it has 2
    // events, which gives 6 + 2 = 8, while characters, corrections and seconds stay at the first
    // call's values.
    store->recordTypingActivity(-3, 2, -1, false, date(2), -4);
    auto month = march(*store);
    EXPECT_EQ(month.measuredTypingCharacters, 5);
    EXPECT_EQ(month.measuredEditingEvents, 8);
    EXPECT_EQ(month.measuredCorrectionActions, 2);
    EXPECT_EQ(month.measuredEditingSeconds, 0.75);
    EXPECT_EQ(month.measuredEditingBursts, 1);
    EXPECT_EQ(month.measuredTestTypingCharacters, 5);
    EXPECT_EQ(month.measuredTestEditingEvents, 8);
    EXPECT_EQ(month.measuredTestCorrectionActions, 2);
    EXPECT_EQ(month.measuredTestEditingSeconds, 0.75);
    EXPECT_EQ(month.measuredTestEditingBursts, 1);
}

TEST_F(MonthlyStatsRecordTest, SavedTimeSamplesByTheirPause) {
    // A sample without a pause, or with one as long as 6 s, counts as an untimed start and adds no
    // seconds. The long pause is also kept in the dropped histogram. Pauses of 2 s and 0.5 s add
    // their time, but only the longer one enters the probe's histogram.
    struct Case {
        std::optional<double> pause;
        std::int64_t untimed;
        double seconds;
        std::map<std::int64_t, std::int64_t> histogram;
        std::optional<std::map<std::int64_t, std::int64_t>> dropped;
    } cases[] = {
        {std::nullopt, 1, 0, {}, std::nullopt},
        {6, 1, 0, {}, std::map<std::int64_t, std::int64_t>{{5000, 1}}},
        {2, 0, 2, {{2000, 1}}, std::nullopt},
        {0.5, 0, 0.5, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause ? *c.pause : -1);
        auto store = openStore();
        store->recordBenefitSample(3, 1, -2, c.pause, date(9));
        auto month = march(*store);
        // The counter may be absent when no start was untimed, so absent is read as 0 here. The
        // seconds below must be present even when they are 0.
        EXPECT_EQ(month.measuredBenefitUntimedStarts.value_or(0), c.untimed);
        EXPECT_EQ(month.measuredBenefitEditingSeconds, c.seconds);
        EXPECT_EQ(month.measuredBenefitTypingCharacters, 3);
        EXPECT_EQ(month.measuredBenefitCorrectionActions, 0);
        EXPECT_EQ(month.benefitPauseProbe->histogram, c.histogram);
        EXPECT_EQ(month.benefitPauseProbe->baseTypingCharacters, 0)
            << "a probe of an empty month starts at 0";
        EXPECT_EQ(month.benefitPauseProbe->baseEditingEvents, 0);
        EXPECT_EQ(month.benefitPauseProbe->droppedHistogram, c.dropped);
        EXPECT_EQ(month.benefitFirstObservedDay, 9);
        EXPECT_EQ(month.benefitLastObservedDay, 9);
    }

    MonthlyStatsMonth typedBefore;
    typedBefore.measuredBenefitTypingCharacters = 1500;
    typedBefore.measuredBenefitEditingEvents = 1700;
    auto store = storeWith({{"2025-03", typedBefore}});
    // The probe has to take its base values before this sample is added. Taken after it, the base
    // would be 1501 and the window since the probe would miss its own first sample.
    store->recordBenefitSample(1, 1, 0, 0.2, date(9));
    auto probe = *march(*store).benefitPauseProbe;
    EXPECT_EQ(probe.baseTypingCharacters, 1500) << "the probe starts before the sample that makes it";
    EXPECT_EQ(probe.baseEditingEvents, 1700);
    EXPECT_EQ(march(*store).measuredBenefitTypingCharacters, 1501);
}

TEST_F(MonthlyStatsRecordTest, DictationsWithAndWithoutMeasuredSpeech) {
    auto store = openStore();
    // Speech was not measured, so the cost is the 20 s of audio and the 3 s of processing are not
    // added.
    store->recordDictation(200, 30, std::nullopt, date(12), 20, 3);
    auto month = march(*store);
    EXPECT_EQ(month.dictations, 1);
    EXPECT_EQ(month.dictationSeconds, 20);
    // The measured counters stay absent instead of becoming 0: a 0 would claim that speech was
    // measured.
    EXPECT_FALSE(month.measuredDictatedCharacters);
    EXPECT_FALSE(month.measuredCappedSpeechWorkSeconds);
    EXPECT_FALSE(month.benefitFirstObservedDay);
    EXPECT_EQ(month.savedBenefitLedger->pendingVoiceByDay, (std::map<std::int64_t, Pending>{{12, {200, 20}}}))
        << "an unmeasured dictation costs its audio seconds";

    // Speech work beyond the audio counts as the audio.
    store->recordDictation(50, 8, 30, date(4), 12, 2);
    // 30 s of speech cannot fit in 12 s of audio, so 12 s count in both counters. With 2 s of
    // processing the dictation costs 14 s.
    month = march(*store);
    EXPECT_EQ(month.measuredSpeechWorkSeconds, 12);
    EXPECT_EQ(month.measuredCappedSpeechWorkSeconds, 12);
    EXPECT_EQ(month.measuredCappedProcessingSeconds, 2);
    EXPECT_EQ(month.measuredCappedDictationAudioSeconds, 12);
    EXPECT_EQ(month.voiceCharactersPerMinute(), 250) << "50 characters over 12 s of speech work";
    EXPECT_EQ(month.savedBenefitLedger->pendingVoiceByDay.at(4), (Pending{50, 14}));
    // Day 4 was recorded after day 12 but stands before it, so the list is kept in order of days,
    // not of events.
    EXPECT_EQ(month.activeDays, (std::vector<std::int64_t>{4, 12}));
    EXPECT_EQ(month.longestDictationCharacters, 200);
    EXPECT_EQ(month.benefitFirstObservedDay, 4) << "the days already active count";
    EXPECT_EQ(month.benefitLastObservedDay, 12);

    // Two dictations of a day without a typing speed wait as one entry.
    store->recordDictation(10, 2, 1, date(4), 2, 0.5);
    // The entries add up: 50 + 10 characters, and 14 + 1 + 0.5 = 15.5 s.
    EXPECT_EQ(march(*store).savedBenefitLedger->pendingVoiceByDay.at(4), (Pending{60, 15.5}));
    store->recordDictation(0, 0, 1, date(4), 2, 0.5);
    EXPECT_EQ(march(*store).dictations, 3) << "a dictation without characters is ignored";
    store->recordDictation(30, 5, std::nullopt, date(1), 6, 1);
    EXPECT_EQ(march(*store).savedBenefitLedger->pendingVoiceByDay.at(1), (Pending{30, 6}))
        << "the first of the month is a day like the others";
}

TEST_F(MonthlyStatsRecordTest, AmountsThatAreNoNumberCountAsNothing) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    auto store = openStore();
    // An infinite, missing or zero length brings nothing to count, so the whole event is rejected
    // and not even a ledger is made.
    store->addMeetingSeconds(date(2), infinity);
    store->addMeetingSeconds(date(2), notANumber);
    store->addMeetingSeconds(date(2), 0);
    EXPECT_EQ(store->snapshot(date(2), date(2)).trackedMonths.size(), 1u);
    EXPECT_EQ(march(*store), MonthlyStatsMonth{}) << "rejected events make no month";

    // Here there is something to count, the characters, so the event is kept and only its unusable
    // times become 0. The same holds for the typing events below.
    store->recordDictation(10, 2, notANumber, date(2), infinity, notANumber);
    store->recordTypingActivity(1, 1, 0, false, date(2), infinity);
    store->recordBenefitSample(1, 1, 0, notANumber, date(2));
    auto month = march(*store);
    EXPECT_EQ(month.dictationSeconds, 0);
    // Present and 0: speech that is no number still counts as measured, unlike the absent speech
    // of the test before.
    EXPECT_EQ(month.measuredCappedSpeechWorkSeconds, 0);
    EXPECT_EQ(month.measuredEditingSeconds, 0);
    EXPECT_EQ(month.measuredBenefitEditingSeconds, 0);
    store->write();
    // JSON has no form for infinity or NaN, so one that had got into a counter would not come back
    // as a number from the file.
    EXPECT_EQ(MonthlyStatsStore::create(file(), calendar)->snapshot(date(2), date(2)).record, month);
}

TEST_F(MonthlyStatsRecordTest, CorrectionsLayoutFixesQuickUsesAndMeetings) {
    auto store = openStore();
    // With no kind above 0 the event counts nothing and leaves the month untouched. In the next
    // call the -2 is taken as 0 and the other two kinds still count.
    store->recordTextCorrection(0, -2, 0, date(2));
    EXPECT_EQ(march(*store), MonthlyStatsMonth{});
    store->recordTextCorrection(2, -2, 1, date(2));
    store->recordTextCorrection(0, 1, 0, date(2));
    // The undo comes first on purpose: if it left -1, the addition after it would give 0 instead
    // of 1.
    store->removeLayoutCorrection(date(3));
    store->addLayoutCorrection(date(3));
    store->addQuickAction(date(3));
    store->addQuickReply(date(3));
    store->addQuickReply(date(3));
    store->addMeetingSeconds(date(3), 90.5);
    // The third argument is the month; without it a date lies in March.
    store->addMeetingSeconds(date(10, 12, 1), 30);

    auto month = march(*store);
    EXPECT_EQ(month.measuredPunctuationCorrections, 2);
    EXPECT_EQ(month.measuredCaseCorrections, 1);
    EXPECT_EQ(month.measuredTypoCorrections, 1);
    // Day 2 got 2 + 1 corrections and then 1 more, 4 x 3 = 12 s, with nothing taken off for the
    // negative amount.
    EXPECT_EQ(month.savedBenefitLedger->correctionSecondsByDay, (std::map<std::int64_t, double>{{2, 12}}));
    EXPECT_EQ(month.layoutCorrections, 1) << "an undo at 0 stays at 0";
    EXPECT_EQ(month.quickActions, 1);
    EXPECT_EQ(month.quickReplies, 2);
    EXPECT_EQ(month.meetingSeconds, 90.5);

    auto january = store->snapshot(date(10, 12, 1), date(10));
    EXPECT_EQ(january.record.meetingSeconds, 30) << "a meeting counts in the month it was held";
    EXPECT_EQ(january.trackedMonths.front().date, date(1, 0)) << "tracking still began in March";
}

TEST_F(MonthlyStatsRecordTest, ALedgerIsMadeOnceFromTheMonthsTotals) {
    // Without a typing speed: nothing is priced, the dictation waits on the anchor day.
    MonthlyStatsMonth unpriced;
    unpriced.dictatedCharacters = 1200;
    unpriced.dictationSeconds = 100;
    unpriced.activeDays = {4, 9};
    auto store = storeWith({{"2025-03", unpriced}});
    // A quick action saves no seconds itself. It is used here because an event of the month is
    // enough to run the ledger step.
    store->addQuickAction(date(15));
    Ledger expected;
    // The anchor is the last active day, 9, not the 15th on which the event came.
    expected.pendingVoiceByDay = {{9, {1200, 100}}};
    EXPECT_EQ(march(*store).savedBenefitLedger, expected);
    // With a ledger the saving is what was booked, so waiting text gives a known 0 and not an
    // unknown saving.
    EXPECT_EQ(march(*store).voiceSavedSeconds(), 0);

    // With one: 3,000 / 300 x 60 - 200 = 400 s by voice, 2 corrections and 1 layout fix at 3 s.
    MonthlyStatsMonth priced;
    priced.typingGapHistogram = {{200, 60}};
    priced.dictatedCharacters = 3000;
    priced.dictationSeconds = 200;
    priced.punctuationCorrections = 2;
    priced.layoutCorrections = 1;
    priced.benefitLastObservedDay = 6;
    store = storeWith({{"2025-03", priced}});
    store->addQuickAction(date(15));
    // The second event finds the ledger made. Taking the totals over again would double the 400, 6
    // and 3 s.
    store->addQuickAction(date(16));
    // Positional: migrated voice, correction and layout seconds, then the maps by day for voice,
    // corrections, layout and pending. Seconds taken from totals belong to no single day, so the
    // maps stay empty.
    expected = Ledger{400, 6, 3, {}, {}, {}, {}};
    EXPECT_EQ(march(*store).savedBenefitLedger, expected);

    // At one character a minute (gaps of a minute) the dictation is priced: 3,000 minutes - 200 s.
    priced.typingGapHistogram = {{60000, 60}};
    store = storeWith({{"2025-03", priced}});
    store->addQuickAction(date(15));
    expected = Ledger{3000 * 60 - 200, 6, 3, {}, {}, {}, {}};
    EXPECT_EQ(march(*store).savedBenefitLedger, expected);

    store = openStore();
    store->addQuickReply(date(15, 12, 4));
    EXPECT_EQ(store->snapshot(date(15, 12, 4), date(1)).record.savedBenefitLedger, Ledger{})
        << "a new month's ledger starts at zero";
}

TEST_F(MonthlyStatsRecordTest, PendingDictationIsSettledAtTheSpeedOfItsMoment) {
    MonthlyStatsMonth month = withSpeed200();
    month.savedBenefitLedger.emplace();
    // 1,000 / 200 x 60 - 60 = 240; 100 / 200 x 60 - 60 is below 0.
    month.savedBenefitLedger->pendingVoiceByDay = {{2, {1000, 60}}, {3, {100, 60}}};
    // Day 2 has seconds booked already, so settling must add to them: 10 + 240 = 250. Day 3 would
    // be 30 - 60 = -30 and is booked as 0, which keeps its entry.
    month.savedBenefitLedger->voiceSecondsByDay = {{2, 10}};
    auto store = storeWith({{"2025-03", month}});
    store->addQuickAction(date(20));
    auto ledger = *march(*store).savedBenefitLedger;
    EXPECT_EQ(ledger.voiceSecondsByDay, (std::map<std::int64_t, double>{{2, 250}, {3, 0}}));
    EXPECT_TRUE(ledger.pendingVoiceByDay.empty());

    // A month's pending dictation waits for an event in that month.
    MonthlyStatsMonth waiting = withSpeed200();
    waiting.savedBenefitLedger.emplace();
    waiting.savedBenefitLedger->pendingVoiceByDay = {{2, {1000, 60}}};
    store = storeWith({{"2025-03", waiting}});
    // An April event runs the ledger step of April alone. March has a speed of 200, yet its text
    // stays pending.
    store->addQuickAction(date(2, 12, 4));
    EXPECT_EQ(march(*store).savedBenefitLedger, waiting.savedBenefitLedger);
}

// What the steps book from counters past the ledger's range stops at its largest amount, so the file
// written reads back; a file whose ledger holds more is set aside.
TEST_F(MonthlyStatsRecordTest, LedgerAmountsStopAtTheLargestAndAFileBeyondIsSetAside) {
    constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto largest = static_cast<double>(Ledger::largestAmount);
    MonthlyStatsMonth huge;
    // Far past the ledger's range, but with room left in the counter, so that the 100 characters
    // recorded below do not overflow it.
    huge.dictatedCharacters = int64Max / 2;
    huge.dictationSeconds = 1e308;
    huge.layoutCorrections = int64Max / 4;
    huge.typoCorrections = int64Max / 4;
    huge.benefitLastObservedDay = 999; // no day of a month: the pending entry goes to the event's day
    auto store = storeWith({{"2025-03", huge}});
    // This first event makes the ledger. There is no typing speed, so the huge totals become
    // pending on day 15, held to the largest amounts.
    store->recordDictation(100, 20, std::nullopt, date(15), 10, 0);
    store->addLayoutCorrection(date(15));
    // Voice is 0 because nothing could be priced. Corrections and layout at 3 s each pass the
    // limit and stop at it, while the layout correction just recorded is booked apart, 3 s on day
    // 15.
    Ledger expected{0, largest, largest, {}, {}, {{15, 3}}, {{15, {Ledger::largestAmount, largest}}}};
    EXPECT_EQ(march(*store).savedBenefitLedger, expected);
    store->write();
    EXPECT_EQ(openStore()->snapshot(date(1), date(1)).record.savedBenefitLedger, expected);
    // An empty log shows that the file was read back without being taken for damaged.
    EXPECT_TRUE(logLinesStarting("stats:").empty());

    MonthlyStatsMonth beyond = withSpeed200();
    beyond.savedBenefitLedger.emplace();
    // Assigned directly, past the limits of addPending, so the file holds amounts that decode
    // refuses.
    beyond.savedBenefitLedger->pendingVoiceByDay = {{8, {int64Max, 1}}, {9, {int64Max, 1}}};
    // A history of its own, with no last good copy of the one before: what decodes of it is kept.
    store.reset();
    // With the earlier good copy still in place the store could go back to that history, and the
    // check of what is kept from this file would prove nothing.
    ASSERT_TRUE(platform::Files::remove(platform::SettledRead::lastGoodCopyOf(file())));
    store = storeWith({{"2025-02", withSpeed200()}, {"2025-03", beyond}});
    // The file is set aside only after it has been quiet for this long, so the clock has to move
    // before the log is read.
    clock.advance(platform::SettledRead::quiet);
    EXPECT_EQ(
        logLinesStarting("stats:"),
        std::vector<std::string>{
            "stats: monthly numbers damaged (month 2025-03: savedBenefitLedger.pendingVoiceByDay.characters) "
            "— 1 months kept, the file set aside as monthly-stats.corrupt-1.json"});
    // The damage costs only the month it is in: March starts empty, and February is kept as it
    // was.
    EXPECT_EQ(march(*store), MonthlyStatsMonth{});
    EXPECT_EQ(store->snapshot(date(1, 12, 2), date(1)).record, withSpeed200());
}

// Each record operation asks for its write, also in a month whose ledger is made already (so no
// ledger step asks for it): the file holds it the flush delay later, laid over every record before.
TEST_F(MonthlyStatsRecordTest, EveryRecordIsInTheFileTheFlushDelayLater) {
    auto store = openStore();
    store->addQuickAction(date(2)); // the month's ledger is made
    // Lets the write asked for by the ledger step happen now. Left waiting, it could carry the
    // first row's record into the file and hide a missing request.
    clock.advance(MonthlyStatsStore::flushDelay);
    // The rows share one store and run in order: the undo brings the layout counter from 1 back to
    // 0, and the quick action reaches 2 because one was recorded before the loop.
    struct Row {
        const char* record;
        std::function<void()> make;
        const char* key;
        double stored;
    } rows[] = {
        {"a dictation", [&] { store->recordDictation(120, 20, std::nullopt, date(3), 10, 1); }, "dictations",
         1},
        {"a text correction", [&] { store->recordTextCorrection(0, 1, 0, date(3)); },
         "measuredCaseCorrections", 1},
        {"a layout fix", [&] { store->addLayoutCorrection(date(3)); }, "layoutCorrections", 1},
        {"a layout fix undone", [&] { store->removeLayoutCorrection(date(3)); }, "layoutCorrections", 0},
        {"a quick action", [&] { store->addQuickAction(date(3)); }, "quickActions", 2},
        {"a quick reply", [&] { store->addQuickReply(date(3)); }, "quickReplies", 1},
        {"meeting seconds", [&] { store->addMeetingSeconds(date(3), 30); }, "meetingSeconds", 30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        row.make();
        clock.advance(MonthlyStatsStore::flushDelay);
        // Reads the file itself, since a snapshot would show the record from memory whether or not
        // it was written.
        EXPECT_EQ(fileJson()["months"]["2025-03"][row.key].get<double>(), row.stored);
    }
}
