/*
 * Checks how a statistics model turns a month snapshot and a point in time into month lists,
 * saved-time sums, flags and localized texts. Small fixture helpers build the month records and
 * snapshots, and the tests compare the resulting fields and formatter output with literal values.
 * The current time is passed in as a fixed noon, so results do not depend on the day of the run.
 * Some tests switch the interface language midway, and the expectations after a switch hold for
 * the new language.
 */
#include "stats/V4StatsModel.hpp"
#include "stats/tests/StatsTextTest.hpp"

#include <cmath>
#include <limits>

namespace marlet {
namespace {

class V4StatsPageModelTest : public testing::StatsTextTest {
protected:
    // The ledger is optional and starts absent, so it has to be created before a field in it can
    // be set.
    static MonthlyStatsMonth saving(double layoutSeconds) {
        MonthlyStatsMonth record;
        record.savedBenefitLedger.emplace();
        record.savedBenefitLedger->migratedLayoutSeconds = layoutSeconds;
        return record;
    }
    // `record` is the shown month's own data and is separate from that month's entry in `tracked`,
    // so a test can fill one and leave the other empty.
    static MonthlyStatsSnapshot snapshotOf(platform::Date month, MonthlyStatsMonth record,
                                           std::vector<MonthlyStatsSnapshot::TrackedMonth> tracked) {
        MonthlyStatsSnapshot snapshot;
        snapshot.month = month;
        snapshot.record = std::move(record);
        snapshot.trackedMonths = std::move(tracked);
        snapshot.canGoBack = true;
        return snapshot;
    }
    // Keeps the order of the list, so comparing the result checks ordering as well as membership.
    static std::vector<platform::Date> dates(const V4StatsModel::Months& months) {
        std::vector<platform::Date> result;
        for (const auto& m : months) {
            result.push_back(m.date);
        }
        return result;
    }
};

TEST_F(V4StatsPageModelTest, MonthsUpToTheShownOneAreOldestFirstAndLaterOnesOnlyInAllMonths) {
    const platform::Date jan = monthOf(2025, 1), feb = monthOf(2025, 2), mar = monthOf(2025, 3);
    // The shown month is February while the clock stands in March, so March is a later month that
    // the snapshot lists but `months` must leave out.
    V4StatsModel model(snapshotOf(feb, {}, {{mar, saving(60)}, {feb, {}}, {jan, {}}}), noon(2025, 3, 16));
    EXPECT_EQ(dates(model.months), (std::vector<platform::Date>{jan, feb})) << "the shown month stays in";
    EXPECT_EQ(dates(model.allMonths), (std::vector<platform::Date>{mar, feb, jan}))
        << "as the snapshot lists them";
    EXPECT_EQ(model.firstMonth(), jan);
    EXPECT_FALSE(model.firstRun) << "a later month saved time";
    EXPECT_FALSE(model.isCurrentMonth);
    EXPECT_TRUE(model.canGoBack);
    EXPECT_FALSE(model.canGoForward);
    // February is over at the given time, so its full 28 days have elapsed; the March model below
    // stops at 16.
    EXPECT_EQ(model.days.elapsedDays, 28);
    EXPECT_EQ(model.savedSeconds(), 0);

    V4StatsModel empty(snapshotOf(mar, {}, {}), noon(2025, 3, 16));
    EXPECT_TRUE(empty.months.empty());
    EXPECT_EQ(empty.firstMonth(), std::nullopt);
    EXPECT_EQ(empty.savedSecondsThroughMonth(), 0);
    EXPECT_TRUE(empty.firstRun);
    EXPECT_TRUE(empty.isCurrentMonth);
    EXPECT_EQ(empty.days.elapsedDays, 16);
    EXPECT_FALSE((V4StatsModel(snapshotOf(mar, saving(30), {}), noon(2025, 3, 16)).firstRun))
        << "its own record";
    EXPECT_FALSE((V4StatsModel(snapshotOf(monthOf(2024, 3), {}, {}), noon(2025, 3, 16)).isCurrentMonth))
        << "the same month of another year";

    // The sum runs up to and including the shown month: 30 + 90 = 120. March's 600 stays out, and
    // February counts once although it is both the record and a tracked month.
    V4StatsModel through(
        snapshotOf(feb, saving(90), {{jan, saving(30)}, {feb, saving(90)}, {mar, saving(600)}}),
        noon(2025, 3, 16));
    EXPECT_EQ(through.savedSeconds(), 90);
    EXPECT_EQ(through.savedSecondsThroughMonth(), 120);
    EXPECT_EQ(through.achievements.totals, StatsAchievements::Totals());
}

TEST_F(V4StatsPageModelTest, TheHowWeCountSentenceInEnglishAndRussian) {
    MonthlyStatsMonth record;
    record.dictatedCharacters = 1200;
    record.dictationSeconds = 130;
    record.savedBenefitLedger.emplace();
    record.savedBenefitLedger->voiceSecondsByDay = {{3, 270}};
    V4HowWeCount how(record);
    ASSERT_TRUE(how.counted);
    // At 180 characters a minute, 1200 characters take 1200 / 180 * 60 = 400 seconds by hand; less
    // the 130 seconds of dictation, 270 are saved. The sentence rounds 400 s to 7 min and 130 s to
    // 2 min.
    EXPECT_EQ(*how.counted, (MonthlyStatsMonth::CountedVoiceBenefit{1200, 400, 130, 270}));
    EXPECT_EQ(how.voice, 270);
    EXPECT_EQ(how.total, 270);
    // Its durations held together, so that a narrow card breaks before them.
    EXPECT_EQ(how.voiceLine(),
              "1,200 chars at \u2248180 characters/min: 7\u00A0min by hand \u2212 2\u00A0min of "
              "speech and processing");
    useLanguage("ru");
    EXPECT_EQ(how.voiceLine(), "1\u00A0200 символов при \u2248180 символов/мин: 7\u00A0мин вручную \u2212 "
                               "2\u00A0мин на речь и обработку");

    useLanguage("en");
    MonthlyStatsMonth one = record;
    one.dictatedCharacters = 1;
    EXPECT_TRUE(V4HowWeCount(one).voiceLine().starts_with("1 char at")) << "the one-form";
    // An empty month has no counted benefit, so the line is empty instead of a sentence full of
    // zeros.
    EXPECT_EQ(V4HowWeCount(MonthlyStatsMonth{}).voiceLine(), "");
    EXPECT_EQ(V4HowWeCount(MonthlyStatsMonth{}).total, 0);
}

TEST_F(V4StatsPageModelTest, NumberTextsInTheInterfaceLocale) {
    struct Case {
        double seconds;
        std::string text;
    };
    // Seconds round to the nearest minute before hours are split off: 89 gives 1, 90 gives 2, and
    // 3599 becomes 60 minutes, shown as 1 h 0 min. Negative and non-finite values here read as
    // zero.
    for (const Case& c : {Case{-100, "0 min"}, Case{89, "1 min"}, Case{90, "2 min"}, Case{3599, "1 h 0 min"},
                          Case{NAN, "0 min"}, Case{-INFINITY, "0 min"}}) {
        EXPECT_EQ(V4StatsModel::durationText(c.seconds), c.text) << c.seconds;
    }
    // The minute count is held at 9223372036854775807, and 153722867280912930 * 60 + 7 is exactly
    // that number.
    EXPECT_EQ(V4StatsModel::durationText(1e308), "153722867280912930 h 7 min") << "held at the 64-bit end";
    EXPECT_EQ(V4StatsModel::percentText(0.25), "25%");
    EXPECT_EQ(V4StatsModel::percentText(0.256), "26%");
    EXPECT_EQ(V4StatsModel::percentText(NAN), "0%") << "the fallback holds a value that is no number";
    EXPECT_EQ(V4StatsModel::decimalText(2, 1), "2.0");
    EXPECT_EQ(V4StatsModel::decimalText(2.346, 2), "2.35");
    EXPECT_EQ(V4StatsModel::numberText(1234567), "1,234,567");
    EXPECT_EQ(V4StatsModel::interfaceLocale(), "en_US");
    useLanguage("ru");
    EXPECT_EQ(V4StatsModel::percentText(0.25), "25\u00A0%");
    EXPECT_EQ(V4StatsModel::decimalText(2, 1), "2,0");
    EXPECT_EQ(V4StatsModel::numberText(1234567), "1\u00A0234\u00A0567");
    EXPECT_EQ(V4StatsModel::interfaceLocale(), "ru_RU");
    // The language is an argument here, so the answer does not follow the Russian interface set
    // above.
    EXPECT_EQ(V4StatsModel::locale("uk"), "uk_UA");
}

TEST_F(V4StatsPageModelTest, ADamagedMonthGivesFiniteTexts) {
    MonthlyStatsMonth damaged = dictated(std::numeric_limits<std::int64_t>::max(), -5, {0, -3, 4});
    damaged.meetingSeconds = 1e308;
    damaged.quickActions = std::numeric_limits<std::int64_t>::max();
    damaged.quickReplies = 5;
    const platform::Date mar = monthOf(2025, 3);
    // Two months with the largest word count would overflow a plain 64-bit sum; the totals below
    // must stay at the maximum instead of wrapping.
    V4StatsModel model(snapshotOf(mar, damaged, {{monthOf(2025, 2), damaged}, {mar, damaged}}),
                       noon(2025, 3, 16));
    EXPECT_EQ(model.draftCount(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(model.achievements.totals.words, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(model.achievements.totals.dictations, 0);
    // Of the values 0, -3 and 4, just the positive one makes an active day.
    EXPECT_EQ(model.days.activeDays, 1);
    EXPECT_FALSE(V4StatsModel::durationText(damaged.meetingSeconds).empty());
    EXPECT_EQ(model.achievementsNote().text(), "No dictations yet. Your totals start with the first one")
        << "negative dictations add nothing";
}

} // namespace
} // namespace marlet
