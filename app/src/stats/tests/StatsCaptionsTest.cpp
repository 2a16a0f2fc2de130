/*
 * Checks the captions that put saved time and quiet days into everyday words. The tables pair an
 * input with the enum value it should select and, for quiet days and measures, with the finished
 * English text. Many rows sit on either side of a threshold, so a moved edge fails a row. Russian
 * is selected only after the tables, to check plural forms and translated sentences.
 */
#include "stats/StatsCaptions.hpp"

#include "stats/tests/StatsTextTest.hpp"

#include <cmath>

namespace marlet {
namespace {

using namespace StatsCaptions;
using StatsCaptionsTest = testing::StatsTextTest;

TEST_F(StatsCaptionsTest, TheBestDayComparesItsMinutesAtEveryBandEdge) {
    struct Case {
        double seconds;
        BestDay caption;
    };
    // The bands go by whole minutes, with halves rounded up. 149 s is 2.48 minutes, rounds to 2
    // and stays a warmup, while 150 s is 2.5, rounds to 3 and becomes a coffee. Negative time
    // falls into the lowest band.
    for (const Case& c :
         {Case{-600, BestDay::warmup}, Case{30, BestDay::warmup}, Case{149, BestDay::warmup},
          Case{150, BestDay::coffee}, Case{569, BestDay::coffee}, Case{570, BestDay::walk},
          Case{599, BestDay::walk}, Case{1169, BestDay::walk}, Case{1170, BestDay::lunch},
          Case{2669, BestDay::lunch}, Case{2670, BestDay::episode}, Case{7169, BestDay::episode},
          Case{7170, BestDay::film}, Case{21569, BestDay::film}, Case{21570, BestDay::almostWorkday},
          Case{28769, BestDay::almostWorkday}, Case{28800, BestDay::workday}}) {
        EXPECT_EQ(bestDayFor(static_cast<std::int64_t>(std::round(c.seconds / 60))), c.caption) << c.seconds;
        // bestDay gets raw seconds and rounds them itself, so this checks that it lands in the
        // same band as the minutes above. The caption must be the last argument and stay a nested
        // text, not a resolved string.
        EXPECT_EQ(bestDay("x", c.seconds).arguments().back(),
                  V4Text::Argument(V4Text::Nested{std::make_shared<V4Text>(text(c.caption))}))
            << c.seconds;
    }
    EXPECT_EQ(bestDay(600), "\u2248 10 min saved \u2014 enough for a walk around the block");
    EXPECT_EQ(bestDay(5400), "\u2248 1 h 30 min saved \u2014 enough for an episode of your favorite show");
    useLanguage("ru");
    EXPECT_EQ(bestDay(180), "\u2248 3 мин сэкономлено \u2014 время на кофе");
    for (BestDay each : {BestDay::warmup, BestDay::almostWorkday}) {
        // A stored raw value must lead back to the same caption. The lookup is case-sensitive, as
        // the next expectation shows.
        EXPECT_EQ(StatsCaptions::bestDay(rawValue(each)), each);
    }
    EXPECT_EQ(StatsCaptions::bestDay("Workday"), std::nullopt);
}

TEST_F(StatsCaptionsTest, QuietDaysTakeTheFirstRuleThatHolds) {
    struct Case {
        std::int64_t elapsed, active;
        bool current;
        Quiet caption;
        std::string english;
        std::int64_t first = 1; // the first day counted, later in the month the statistics began
    };
    // The start rule wins up to day 3, whatever the activity. Then come the months without an
    // active day, then those without a quiet one. Calm applies when quiet days outnumber active
    // ones: 10 elapsed with 4 active leaves 6 against 4, while 8 with 4 leaves 4 against 4 and
    // gets silence. One quiet day has its own text, 2 and 3 are rest, and 4 or more are silence.
    for (const Case& c : {
             Case{3, 0, true, Quiet::start, "The month just started"},
             Case{3, 2, true, Quiet::start, "The month just started"},
             Case{4, 0, true, Quiet::mute, "The mic is taking a break"},
             Case{30, 0, false, Quiet::mutePast, "The mic took the month off"},
             Case{0, 0, false, Quiet::mutePast, "The mic took the month off"},
             Case{10, 10, false, Quiet::none, "No quiet days yet"},
             Case{10, 4, false, Quiet::calm, "Some months are quieter"},
             Case{10, 9, false, Quiet::one, "and one quiet day"},
             Case{10, 7, false, Quiet::rest, "and 3 days of well-earned rest"},
             Case{10, 8, true, Quiet::rest, "and 2 days of well-earned rest"},
             Case{20, 15, false, Quiet::silence, "and 5 days of golden silence"},
             Case{8, 4, false, Quiet::silence, "and 4 days of golden silence"},
             Case{9, 1, true, Quiet::none, "No quiet days yet", 9},
             Case{11, 1, true, Quiet::calm, "Some months are quieter", 9},
             Case{10, 1, true, Quiet::one, "and one quiet day", 9},
             Case{3, 1, true, Quiet::start, "The month just started", 3},
         }) {
        StatsMonthDays days;
        days.elapsedDays = c.elapsed;
        days.firstCountedDay = c.first;
        days.activeDays = c.active;
        // Both ends count: from day 9 to day 11 is 3 days, and 1 active day leaves 2 quiet ones.
        // The start rule still goes by the elapsed days, so day 9 as the first counted day does
        // not read as a month just started.
        std::int64_t counted = c.elapsed - c.first + 1;
        EXPECT_EQ(quietFor(counted - c.active, c.active, c.elapsed, c.current), c.caption)
            << c.elapsed << "/" << c.active;
        EXPECT_EQ(quiet(days, c.current).resolved(), c.english) << c.elapsed << "/" << c.active;
    }
    useLanguage("ru");
    EXPECT_EQ(quiet(Quiet::silence, 5).resolved(), "и 5 дней золотой тишины");
    EXPECT_EQ(quiet(Quiet::rest, 2).resolved(), "и 2 дня заслуженного отдыха");
    EXPECT_EQ(quiet("mutePast"), Quiet::mutePast);
    EXPECT_EQ(quiet("quiet"), std::nullopt);
    EXPECT_EQ(quiet(""), std::nullopt);
    EXPECT_EQ(StatsCaptions::bestDay(""), std::nullopt);
}

TEST_F(StatsCaptionsTest, TheEverydayComparisonHasHalfOpenBands) {
    struct Case {
        double seconds;
        std::optional<Measure> measure;
        std::string english;
    };
    using Kind = Measure::Kind;
    // A lower edge belongs to its band and an upper edge does not, with a gap from 14,400 to
    // 21,600 s. The counts are rounded to the nearest workday of 28,800 s or workweek of 144,000
    // s: 43,200 s is 1.5 workdays and gives 2, 129,599 s is just under 4.5 and gives 4, and
    // 360,000 s is 2.5 workweeks and gives 3. NaN and negative time give no measure.
    for (const Case& c : {
             Case{7199, std::nullopt, ""},
             Case{7200, Measure{Kind::film}, "\u2248 a long movie"},
             Case{14399, Measure{Kind::film}, "\u2248 a long movie"},
             Case{14400, std::nullopt, ""},
             Case{21599, std::nullopt, ""},
             Case{21600, Measure{Kind::workday}, "\u2248 a workday"},
             Case{43200, Measure{Kind::workdays, 2}, "\u2248 2 workdays"},
             Case{129599, Measure{Kind::workdays, 4}, "\u2248 4 workdays"},
             Case{129600, Measure{Kind::workweek}, "\u2248 a workweek"},
             Case{215999, Measure{Kind::workweek}, "\u2248 a workweek"},
             Case{216000, Measure{Kind::workweeks, 2}, "\u2248 2 workweeks"},
             Case{360000, Measure{Kind::workweeks, 3}, "\u2248 3 workweeks"},
             Case{144000000, Measure{Kind::workweeks, 1000}, "\u2248 1,000 workweeks"},
             Case{NAN, std::nullopt, ""},
             Case{-7200, std::nullopt, ""},
         }) {
        EXPECT_EQ(Measure::forSeconds(c.seconds), c.measure) << c.seconds;
        if (c.measure) {
            EXPECT_EQ(c.measure->text().resolved(), c.english) << c.seconds;
        }
    }
    useLanguage("ru");
    // 5 and 2 take different Russian plural forms.
    EXPECT_EQ((Measure{Measure::Kind::workweeks, 5}).text().resolved(), "\u2248 5 рабочих недель");
    EXPECT_EQ((Measure{Measure::Kind::workdays, 2}).text().resolved(), "\u2248 2 рабочих дня");
}

} // namespace
} // namespace marlet
