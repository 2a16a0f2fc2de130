/*
 * Checks the arithmetic that turns a month's raw counters into typing speeds, saved seconds and a
 * projection. The tests fill a MonthlyStatsMonth by hand and call its derived methods, so no
 * store, clock or file takes part. The figures build on each other: typing gaps give a gap speed,
 * that speed prices the untimed parts of the two measured speeds, and a speed then prices dictated
 * text against the time the voice took. An empty optional means that the data gives no answer, and
 * the tests keep it apart from a true 0. Once a month has a ledger, savings are read from its
 * booked seconds instead of being worked out from counters.
 */
#include "stats/MonthlyStatsMonth.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace marlet;
using Window = MonthlyStatsMonth::BenefitWindow;

namespace {

// 60 gaps with the lower median at 200 ms: a gap speed of 60000 / 200 = 300.
MonthlyStatsMonth withGapSpeed300() {
    MonthlyStatsMonth month;
    // The helpers below start from this month because their formulas need a gap speed: at 300 a
    // minute one keystroke costs 60 / 300 = 0.2 s, the price of a burst or an untimed start.
    month.typingGapHistogram = {{175, 20}, {200, 25}, {250, 15}};
    return month;
}

// Typing-test counters: 400 characters, 20 corrections, 500 events, 40 bursts, 100 s.
MonthlyStatsMonth withTypingTest(std::int64_t characters = 400, std::int64_t events = 500) {
    // Only characters and events are parameters, as the thresholds compare these two. With the
    // defaults net is 400 - 20 = 380 and timed events are 500 - 40 = 460.
    auto month = withGapSpeed300();
    month.measuredTestTypingCharacters = characters;
    month.measuredTestCorrectionActions = 20;
    month.measuredTestEditingEvents = events;
    month.measuredTestEditingBursts = 40;
    month.measuredTestEditingSeconds = 100;
    return month;
}

// Saved-time counters: 4,000 characters, 200 corrections, 4,500 events, 700 untimed starts, 900 s.
MonthlyStatsMonth withBenefitCounters() {
    auto month = withGapSpeed300();
    month.measuredBenefitTypingCharacters = 4000;
    month.measuredBenefitCorrectionActions = 200;
    month.measuredBenefitEditingEvents = 4500;
    month.measuredBenefitUntimedStarts = 700;
    month.measuredBenefitEditingSeconds = 900;
    return month;
}

} // namespace

TEST(MonthlyStatsFormulaTest, GapSpeedFromTheLowerMedianGap) {
    // The median is the first gap whose running sum goes past half, where half is (samples - 1) /
    // 2 in whole numbers: (60 - 1) / 2 = 29. The speed is 60000 over that gap, rounded. In the
    // last row the sum is past 24 at key 0 already, but dividing by 0 gives no speed, so 250
    // decides: 60000 / 250 = 240.
    struct Case {
        std::map<std::int64_t, std::int64_t> histogram;
        std::optional<std::int64_t> speed;
    } cases[] = {
        // 60 samples, half 29: running sums 20, 45 -> 200 ms -> 300.
        {{{175, 20}, {200, 25}, {250, 15}}, 300},
        // 50 samples, half 24: running sums 10, 50 -> 225 ms -> round(266.67) = 267.
        {{{150, 10}, {225, 40}}, 267},
        // 49 samples: too few.
        {{{150, 10}, {225, 39}}, std::nullopt},
        // A gap key of 0 from a file is passed over: the next gap past the median counts.
        {{{0, 40}, {250, 10}}, 240},
    };
    for (const auto& c : cases) {
        MonthlyStatsMonth month;
        month.typingGapHistogram = c.histogram;
        EXPECT_EQ(month.gapTypingSpeed(), c.speed);
    }
}

TEST(MonthlyStatsFormulaTest, TypingTestSpeedAndItsThresholds) {
    // net 380, timed 460, time 100 + 40 x 60 / 300 = 108 s: round(380 / 108 x 60) = round(211.1) = 211.
    EXPECT_EQ(withTypingTest().testTypingSpeed(), 211);
    // Both speeds exist here, 211 from the typing test and 300 from the gaps, and the typing test
    // comes first.
    EXPECT_EQ(withTypingTest().shownTypingSpeed(), 211);
    // Net is still 99 - 20 = 79, above its own bound of 50, so the bound on raw characters is the
    // one that decides.
    EXPECT_EQ(withTypingTest(99).testTypingSpeed(), std::nullopt) << "under 100 characters";
    // Net would be 480 here, so only the comparison of 450 events with 500 characters can turn
    // this month down.
    EXPECT_EQ(withTypingTest(500, 450).testTypingSpeed(), std::nullopt) << "fewer events than characters";
    // 100 characters less 50 corrections over 100 + 8 s: round(27.8) = 28.
    auto atTheNetBound = withTypingTest(100);
    atTheNetBound.measuredTestCorrectionActions = 50;
    EXPECT_EQ(atTheNetBound.testTypingSpeed(), 28) << "50 net characters are enough";
    atTheNetBound.measuredTestCorrectionActions = 51;
    EXPECT_EQ(atTheNetBound.testTypingSpeed(), std::nullopt) << "49 net characters are not";
    auto noSeconds = withTypingTest();
    // Absent, not 0: without measured seconds there is no time to divide by, although each
    // character threshold is met.
    noSeconds.measuredTestEditingSeconds.reset();
    EXPECT_EQ(noSeconds.testTypingSpeed(), std::nullopt);
    EXPECT_EQ(noSeconds.shownTypingSpeed(), 300) << "the gap speed stands in";
}

TEST(MonthlyStatsFormulaTest, SavedTimeTypingSpeedSinceTheProbeAndOverTheMonth) {
    // The second argument below is the speed that prices an untimed start. Net is 4,000 - 200 and
    // timed is 4,500 - 700, which makes 3,800 for both.
    auto month = withBenefitCounters();
    // net 3,800, timed 3,800, time 900 + 700 x 0.2 = 1,040 s: round(219.2) = 219.
    EXPECT_EQ(month.benefitTypingSpeed(Window::wholeMonth, 300), 219);
    // This window subtracts the probe's base values from the month's counters, so without a probe
    // it has nothing to start from.
    EXPECT_EQ(month.benefitTypingSpeed(Window::sinceProbe, 300), std::nullopt) << "no probe";
    EXPECT_EQ(month.effectiveTypingSpeed(), 219);

    // Ten long pauses in the probe: starts 710, seconds 900 - 50 = 850, time 850 + 142 = 992 s:
    // round(229.8) = 230, since the probe (base 0) and over the month alike.
    month.benefitPauseProbe = MonthlyBenefitPauseProbe{};
    // A pause of 10000 ms takes off 5 s just like one of 5000 ms: 10 x 5 = 50 s, not 6 x 5 + 4 x
    // 10 = 70 s. Each of the ten also becomes an untimed start, which adds 0.2 s back.
    month.benefitPauseProbe->histogram = {{5000, 6}, {10000, 4}};
    EXPECT_EQ(month.benefitTypingSpeed(Window::sinceProbe, 300), 230);
    EXPECT_EQ(month.benefitTypingSpeed(Window::wholeMonth, 300), 230);

    // Since a probe made at 3,000 typed characters only 1,000 remain: still enough.
    month.benefitPauseProbe = MonthlyBenefitPauseProbe{3000, 100, 3400, 500, 700, {}, std::nullopt};
    // net 900, events 1,100, starts 200, timed 900, time 200 + 200 x 0.2 = 240 s: 225.
    EXPECT_EQ(month.benefitTypingSpeed(Window::sinceProbe, 300), 225);
    EXPECT_EQ(month.effectiveTypingSpeed(), 225) << "the probe's window comes first";
    // A probe that counted more starts than the month holds gives no negative starts: 900 / 200 s.
    month.benefitPauseProbe = MonthlyBenefitPauseProbe{3000, 100, 3400, 800, 700, {}, std::nullopt};
    // The speed of 12 makes one start cost 60 / 12 = 5 s. Starts of 700 - 800 = -100 would take
    // 500 s off the 200 s and turn the time negative, so the result shows that the count is held
    // at 0.
    EXPECT_EQ(month.benefitTypingSpeed(Window::sinceProbe, 12), 270);
    // Back to the probe that gave 225, so that the base changed next is the only difference.
    month.benefitPauseProbe = MonthlyBenefitPauseProbe{3000, 100, 3400, 500, 700, {}, std::nullopt};
    month.benefitPauseProbe->baseTypingCharacters = 3901;
    EXPECT_EQ(month.benefitTypingSpeed(Window::sinceProbe, 300), std::nullopt)
        << "99 characters since the probe";
    // A probe whose window gives no speed does not block the month: the whole-month window answers
    // instead. This probe's histogram is empty, so no pauses are moved and the result is 219
    // again.
    EXPECT_EQ(month.effectiveTypingSpeed(), 219);
}

TEST(MonthlyStatsFormulaTest, VoiceSavingWithoutALedger) {
    struct Case {
        const char* what;
        std::int64_t characters;
        double voiceCost; // dictation seconds, no capped measurement
        std::int64_t gapMilliseconds; // of 50 typing gaps; 0 for none
        // No value means that the saving is unknown, while 0 is a known saving. Without dictation
        // the answer is 0 even with no typing speed; with 3,000 characters and no speed it is
        // unknown.
        std::optional<double> saved;
    } cases[] = {
        // 3,000 / (60000 / 240 = 250) x 60 - 200 = 520.
        {"saves", 3000, 200, 240, 520.0},
        // 720 - 800 is below 0.
        {"never below 0", 3000, 800, 240, 0.0},
        {"no dictation", 0, 0, 0, 0.0},
        {"no typing speed", 3000, 200, 0, std::nullopt},
        // Minute-long gaps: 1 a minute, 3,000 minutes of typing.
        {"the slowest typing speed", 3000, 200, 60000, 180000.0 - 200},
        {"a typing speed that rounds to 0", 3000, 200, 120001, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonthlyStatsMonth month;
        if (c.gapMilliseconds > 0) {
            // 50 samples are the fewest that give a gap speed. A gap of 120001 ms gives 60000 /
            // 120001, just under 0.5, which rounds to 0 and must not be divided by.
            month.typingGapHistogram = {{c.gapMilliseconds, 50}};
        }
        month.dictatedCharacters = c.characters;
        month.dictationSeconds = c.voiceCost;
        // With no capped measurement the whole dictation time is the cost. This is checked first
        // because the saving below subtracts it.
        EXPECT_EQ(month.voiceCostSeconds(), c.voiceCost);
        EXPECT_EQ(month.voiceSavedSeconds(), c.saved);
    }
}

TEST(MonthlyStatsFormulaTest, VoiceCostCountsUncoveredAudioPlusCappedWork) {
    // The cost has two parts: dictation seconds that no capped measurement covers count in full,
    // and for the covered audio the measured speech work and processing stand in.
    MonthlyStatsMonth month;
    month.dictationSeconds = 100;
    month.measuredCappedDictationAudioSeconds = 70;
    month.measuredCappedSpeechWorkSeconds = 50;
    // A negative time adds 0 and does not lower the cost: 100 - 70 = 30 uncovered, plus 50, plus
    // 0.
    month.measuredCappedProcessingSeconds = -4;
    EXPECT_EQ(month.voiceCostSeconds(), 30 + 50 + 0);
    month.measuredCappedDictationAudioSeconds = 130;
    EXPECT_EQ(month.voiceCostSeconds(), 50) << "covered audio never goes past the dictation seconds";
}

TEST(MonthlyStatsFormulaTest, CountedVoiceBenefitLeavesPendingDictationOut) {
    MonthlyStatsMonth month;
    month.dictatedCharacters = 1500;
    month.dictationSeconds = 240;
    month.savedBenefitLedger.emplace();
    month.savedBenefitLedger->voiceSecondsByDay = {{3, 500}};
    // Each pending entry holds characters and voice seconds. They are in the month's counters but
    // have no booked saving yet, so counting them would mix unpriced text into the pace.
    month.savedBenefitLedger->pendingVoiceByDay = {{8, {100, 15}}, {9, {200, 25}}};
    // 1,500 - 300 characters; voice 240 - 40 = 200 s; manual 500 + 200 = 700 s.
    EXPECT_EQ(month.countedVoiceBenefit(), (MonthlyStatsMonth::CountedVoiceBenefit{1200, 700, 200, 500}));
    // Manual time is the booked saving plus the voice time, since a saving was manual time less
    // voice time when it was booked. 1,200 characters over those 700 s are about 102.9 a minute.
    EXPECT_EQ(MonthlyStatsMonth::perMinute(1200, 700), 1200.0 / 700 * 60);

    // 240 - 300 would be -60 s of voice. It is held at 0, so manual time is the booked 500 s
    // alone.
    month.savedBenefitLedger->pendingVoiceByDay = {{8, {300, 300}}};
    EXPECT_EQ(month.countedVoiceBenefit(), (MonthlyStatsMonth::CountedVoiceBenefit{1200, 500, 0, 500}))
        << "pending seconds beyond the voice cost leave no voice time, never less";
    month.savedBenefitLedger->pendingVoiceByDay = {{8, {1500, 240}}};
    EXPECT_EQ(month.countedVoiceBenefit(), std::nullopt) << "everything still pending";

    constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    // A plain sum of these two entries would overflow a signed integer, which is undefined
    // behaviour in C++.
    month.savedBenefitLedger->pendingVoiceByDay = {{8, {int64Max, 240}}, {9, {int64Max, 240}}};
    EXPECT_EQ(month.countedVoiceBenefit(), std::nullopt) << "more pending than dictated, without overflow";
    // With pending and booked seconds cleared, 1,500 characters count, but voice and manual time
    // are both 0 s and a pace would divide by 0.
    month.savedBenefitLedger->pendingVoiceByDay.clear();
    month.savedBenefitLedger->voiceSecondsByDay.clear();
    month.dictationSeconds = 0;
    EXPECT_EQ(month.countedVoiceBenefit(), std::nullopt) << "characters that took no time give no pace";

    MonthlyStatsMonth noLedger;
    noLedger.dictationSeconds = 10;
    // Without a ledger the saving has to come from a typing speed, and there is none, however few
    // characters were dictated.
    for (std::int64_t characters : {1, 2}) {
        noLedger.dictatedCharacters = characters;
        EXPECT_EQ(noLedger.countedVoiceBenefit(), std::nullopt)
            << characters << " characters without a ledger or a typing speed";
    }
}

TEST(MonthlyStatsFormulaTest, CorrectionsLayoutAndTotal) {
    MonthlyStatsMonth month;
    // The count adds the punctuation counter to the measured case and typo counters: 2 + 1 + 3 =
    // 6, at 3 s each.
    month.punctuationCorrections = 2;
    month.measuredCaseCorrections = 1;
    month.measuredTypoCorrections = 3;
    EXPECT_EQ(month.correctionCount(), 6);
    EXPECT_EQ(month.correctionSavedSeconds(), 18.0);
    // Layout corrections have their own total, 4 x 3 = 12 s, and are not part of the count of 6
    // above. The month's total is 18 + 12.
    month.layoutCorrections = 4;
    EXPECT_EQ(month.layoutSavedSeconds(), 12.0);
    EXPECT_EQ(month.totalSavedSeconds(), 30.0) << "no dictation saves 0 by voice";

    // An unknown voice saving is left out of the sum when other savings exist. With dictation
    // alone, as below, the whole total is unknown instead of 0.
    month.dictatedCharacters = 1000; // with no typing speed: no voice saving
    EXPECT_EQ(month.totalSavedSeconds(), 30.0);
    MonthlyStatsMonth dictationOnly;
    dictationOnly.dictatedCharacters = 1000;
    EXPECT_EQ(dictationOnly.totalSavedSeconds(), std::nullopt);

    month.savedBenefitLedger.emplace();
    // The counters still say 6 corrections and 4 layout corrections. With a ledger present only
    // booked seconds count, so layout saves 0 and the total is 9.
    month.savedBenefitLedger->correctionSecondsByDay = {{2, 9}};
    EXPECT_EQ(month.correctionSavedSeconds(), 9.0) << "a month with a ledger reads it";
    EXPECT_EQ(month.layoutSavedSeconds(), 0.0);
    EXPECT_EQ(month.totalSavedSeconds(), 9.0);
}

TEST(MonthlyStatsFormulaTest, VoicePaceAndSpeedup) {
    MonthlyStatsMonth month;
    EXPECT_EQ(month.voiceCharactersPerMinute(), std::nullopt);
    month.measuredCappedDictatedCharacters = 1200;
    month.measuredCappedSpeechWorkSeconds = 300;
    EXPECT_EQ(month.voiceCharactersPerMinute(), 240);
    month.measuredCappedProcessingSeconds = 60;
    EXPECT_EQ(month.voiceCharactersPerMinute(), 240) << "processing is not part of the pace";
    // Both values are dividers that give no pace. The copy keeps the month intact for the checks
    // after the loop.
    for (double work : {0.0, -0.5}) {
        MonthlyStatsMonth timeless = month;
        timeless.measuredCappedSpeechWorkSeconds = work;
        EXPECT_EQ(timeless.voiceCharactersPerMinute(), std::nullopt) << work;
    }
    MonthlyStatsMonth quick = month;
    quick.measuredCappedSpeechWorkSeconds = 1;
    EXPECT_EQ(quick.voiceCharactersPerMinute(), 72000) << "a second of work is a pace";
    MonthlyStatsMonth instant;
    instant.measuredCappedDictatedCharacters = 3;
    // The smallest positive double divided by 3 characters rounds to 0, so work above 0 can still
    // give a time per character of 0.
    instant.measuredCappedSpeechWorkSeconds = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(instant.voiceSpeedup(250), std::nullopt) << "a time per character too small to divide by";
    // The time per character does include processing: (300 + 60) / 1,200 = 0.3 s. The pace above
    // leaves it out.
    EXPECT_DOUBLE_EQ(*month.voiceSecondsPerCharacter(), 0.3);
    // Typing at 250 takes 60 / 250 = 0.24 s a character, and 0.24 / 0.3 = 0.8. Below 1 the voice
    // is slower than the keyboard.
    EXPECT_DOUBLE_EQ(*month.voiceSpeedup(250), 0.8);
    EXPECT_EQ(month.voiceSpeedup(0), std::nullopt);
    EXPECT_EQ(month.voiceSpeedup(), std::nullopt) << "no typing speed";
    month.typingGapHistogram = {{240, 50}};
    EXPECT_DOUBLE_EQ(*month.voiceSpeedup(), 0.8);
}

TEST(MonthlyStatsFormulaTest, DictatedShareObservedDaysAndProjection) {
    MonthlyStatsMonth month;
    EXPECT_EQ(month.dictatedShare(), std::nullopt);
    month.measuredCappedDictatedCharacters = 1;
    EXPECT_EQ(month.dictatedShare(), 1.0) << "one dictated character is all of the text";
    month.measuredCappedDictatedCharacters = 1000;
    // Corrections come off the typed side only: 3,100 - 100 = 3,000, and 1,000 of 4,000 characters
    // is a quarter.
    month.measuredBenefitTypingCharacters = 3100;
    month.measuredBenefitCorrectionActions = 100;
    EXPECT_EQ(month.netTypedCharacters(), 3000);
    EXPECT_EQ(month.dictatedShare(), 0.25);

    // Both end days count, so 3 to 12 is 12 - 3 + 1 = 10 days. Without a stored range the active
    // days serve in whatever order they stand: 2 to 9 is 8 days. A missing end, day 0 or a range
    // that runs backwards gives no count.
    struct Days {
        std::optional<std::int64_t> first, last;
        std::vector<std::int64_t> activeDays;
        std::optional<std::int64_t> observed;
    } days[] = {
        {3, 12, {}, 10},
        {std::nullopt, std::nullopt, {5, 9, 2}, 8},
        {std::nullopt, 12, {}, std::nullopt},
        {0, 12, {}, std::nullopt},
        {12, 3, {}, std::nullopt},
    };
    for (const auto& d : days) {
        MonthlyStatsMonth observed;
        observed.benefitFirstObservedDay = d.first;
        observed.benefitLastObservedDay = d.last;
        observed.activeDays = d.activeDays;
        EXPECT_EQ(observed.observedDays(), d.observed);
    }

    // 4,000 net characters at 250 per minute (0.24 s each) against 0.1 s by voice over 10 days:
    // 4,000 x 0.25 x 0.14 / 10 x 30 = 420 s.
    MonthlyStatsMonth projected;
    projected.typingGapHistogram = {{240, 50}};
    // The month has no editing events or seconds, so the saved-time speed is absent and the gap
    // speed of 250 is the one compared with the voice.
    projected.measuredBenefitTypingCharacters = 4000;
    projected.measuredCappedDictatedCharacters = 1000;
    projected.measuredCappedSpeechWorkSeconds = 100;
    projected.benefitFirstObservedDay = 3;
    projected.benefitLastObservedDay = 12;
    // The 0.25 is a fixed part of the typed text, not the dictated share, which would be 1,000 /
    // 5,000 = 0.2 here. The tolerance is there because 0.24 and 0.1 have no exact binary form.
    EXPECT_NEAR(*projected.projectedExtraSeconds(), 420, 1e-9);
    projected.measuredBenefitTypingCharacters = 1; // 1 x 0.25 x 0.14 / 10 x 30
    EXPECT_NEAR(*projected.projectedExtraSeconds(), 0.105, 1e-9);
    projected.measuredBenefitTypingCharacters = 0;
    EXPECT_EQ(projected.projectedExtraSeconds(), std::nullopt) << "nothing typed, nothing to move to voice";
    projected.measuredBenefitTypingCharacters = 4000;
    // 0.24 - 0.3 is negative, but the projection stops at 0. That is a known result, unlike the
    // missing one when nothing was typed.
    projected.measuredCappedSpeechWorkSeconds = 300; // 0.3 s a character: slower than typing
    EXPECT_EQ(projected.projectedExtraSeconds(), 0.0);
    // With one end of the range gone and no active days there is no number of days to divide by.
    projected.benefitFirstObservedDay.reset();
    EXPECT_EQ(projected.projectedExtraSeconds(), std::nullopt);
}
