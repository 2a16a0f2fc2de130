/*
 * Checks the figures and sentences of the statistics page mainly through static helpers that take
 * plain values and need no window. The fixture pins language, time zone and clock before each
 * test, since the wording depends on the chosen language. Two tests switch to Russian part way
 * through, and the constructor selects English again for the next one. For a whole page, the
 * months are written to the store's default file first and the page is then shown on the fixture's
 * own state.
 */
#include "settings/stats/V4StatsPage.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Node.hpp"
#include "stats/MonthlyStatsPayload.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppUiTest.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;

// The installed app in English and UTC on the 16th of March 2025, its statistics file written before
// the page first reads it.
class V4StatsPageTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    V4StatsPageTest() {
        testing::installAppStrings(bundle, {"en", "ru"});
        platform::Environment::current().set("TZ", "UTC");
        (void)AppLanguage::select("en", Defaults::standard());
        clock.setNow(noon(2025, 3, 16));
    }
    static platform::Date monthOf(int year, int month) {
        return *platform::Calendar("UTC").monthStart(year, month);
    }
    static platform::Date noon(int year, int month, int day) {
        // Days count from 1, so the 16th adds 15 * 86400 + 43200 seconds to the start of the
        // month. Plain seconds are enough because a UTC day has no clock change.
        return monthOf(year, month) + (day - 1) * 86400.0 + 12 * 3600.0;
    }
    static MonthlyStatsMonth dictated(std::int64_t words, std::int64_t dictations,
                                      std::vector<std::int64_t> days) {
        MonthlyStatsMonth record;
        record.dictatedWords = words;
        record.dictations = dictations;
        record.activeDays = std::move(days);
        return record;
    }
    static void storeMonths(std::map<std::string, MonthlyStatsMonth> months, std::string first = "2025-02") {
        MonthlyStatsPayload payload;
        payload.firstTrackedMonth = std::move(first);
        payload.months = std::move(months);
        std::filesystem::path file = MonthlyStatsStore::defaultFileURL();
        // An output stream creates a file but not its folders, so they are made first. The stream
        // is a temporary and closes at the end of its statement, so the file is complete when this
        // returns.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << payload.encode();
    }
    std::shared_ptr<HostingWindow> showPage(bool compact = false, double width = 900) {
        v4.compact = compact;
        // The page gets the addresses of st and v4, so the fixture must outlive the window.
        return show(V4StatsPage{&st, &v4, p}, {{0, 0}, {width, 640}});
    }
    // Multiplies the opacity effects of this one node, so two of 0.5 give 0.25 and none gives 1.
    // Opacity set on a parent is not counted.
    static double opacityOf(const ui::Node& node) {
        double opacity = 1;
        for (const ui::Effect& effect : node.attributes().effects) {
            if (effect.kind == ui::Effect::Kind::opacity) {
                opacity *= effect.amount;
            }
        }
        return opacity;
    }
    static bool isDisabled(ui::Node& node) { return !node.environment().isEnabled; }

    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    // Members are initialised before the constructor's body sets the clock, so the time is passed
    // in here and must be kept equal to the one set there.
    PrefsState st{noon(2025, 3, 16)};
    V4State v4;
};

TEST_F(V4StatsPageTest, AchievementsGoThreeToARowAndTheShareIsAWholePercent) {
    StatsAchievement one{StatsAchievement::Ladder::words, 100, 5, std::nullopt};
    struct Case {
        std::size_t count;
        std::vector<std::size_t> rows;
    };
    for (const Case& c : {Case{0, {}}, Case{3, {3}}, Case{4, {3, 1}}, Case{6, {3, 3}}, Case{7, {3, 3, 1}}}) {
        std::vector<std::size_t> sizes;
        for (const auto& row : V4StatsPage::achievementRows(std::vector<StatsAchievement>(c.count, one))) {
            sizes.push_back(row.size());
        }
        EXPECT_EQ(sizes, c.rows) << c.count;
    }
    // The share is dictated characters out of dictated plus typed ones: 1 / (1 + 7) is 12.5 %, and
    // with nothing typed 1 / 1 is 100 %. A record with neither gives 0 instead of dividing by
    // zero.
    MonthlyStatsMonth record;
    EXPECT_EQ(V4StatsPage::sharePercent(record), 0) << "no share";
    record.measuredCappedDictatedCharacters = 1;
    record.measuredBenefitTypingCharacters = 7;
    EXPECT_EQ(V4StatsPage::sharePercent(record), 13) << "12.5 % rounds away from zero";
    record.measuredBenefitTypingCharacters = 0;
    EXPECT_EQ(V4StatsPage::sharePercent(record), 100);
}

TEST_F(V4StatsPageTest, TheRingsArcsShareTheUsableTurnAndAnEmptyMonthShowsThreeDots) {
    using Segment = V4StatsPage::RingSegment;
    auto empty = V4StatsPage::ringSegments(0, 0, 0, p);
    EXPECT_EQ(empty[0], (Segment{0, 1, p.acc()}));
    EXPECT_EQ(empty[1], (Segment{16, 1, p.edits()}));
    EXPECT_EQ(empty[2], (Segment{32, 1, p.layout()}));
    auto split = V4StatsPage::ringSegments(300, 100, 0, p);
    // An arc is its share of the usable turn less 11, but at least 1, and each later arc starts
    // another 16 further on. For 300 and 100 the second begins at 0.75 of the turn plus 16, and
    // the third, with no share, is a dot at the full turn plus 32.
    EXPECT_NEAR(split[0].len, 0.75 * V4StatsPage::ringUsable - 11, 1e-9);
    EXPECT_NEAR(split[1].from, 0.75 * V4StatsPage::ringUsable + 16, 1e-9);
    EXPECT_NEAR(split[1].len, 0.25 * V4StatsPage::ringUsable - 11, 1e-9);
    EXPECT_NEAR(split[2].from, V4StatsPage::ringUsable + 32, 1e-9);
    EXPECT_EQ(split[2].len, 1);
    // Negative and NaN values must be dropped before the total is formed, since one NaN would
    // spoil every share. The remaining 100 then owns the whole usable turn.
    auto damaged = V4StatsPage::ringSegments(-50, std::nan(""), 100, p);
    EXPECT_EQ(damaged[0], (Segment{0, 1, p.acc()})) << "a negative saving draws as none";
    EXPECT_EQ(damaged[1].from, 16);
    EXPECT_NEAR(damaged[2].len, V4StatsPage::ringUsable - 11, 1e-9);
}

TEST_F(V4StatsPageTest, TheExtraLineNamesMeetingsFromOneMinuteAndDrafts) {
    struct Case {
        double meetingSeconds;
        std::int64_t drafts;
        std::optional<std::string> english;
    };
    // Seconds are rounded to whole minutes before the choice is made: 29 gives 0 and drops the
    // meetings, 30 gives 1, and 3900 is 65 minutes, or 1 h 5 min.
    for (const Case& c : {
             Case{0, 0, std::nullopt},
             Case{29, 0, std::nullopt},
             Case{29, 1, "Plus 1 text drafted"},
             Case{30, 0, "Plus 1 min of meetings transcribed"},
             Case{3900, 2, "Plus 1 h 5 min of meetings transcribed and 2 texts drafted"},
             Case{0, 3, "Plus 3 texts drafted"},
         }) {
        std::optional<V4Text> line = V4StatsPage::extraLine(c.meetingSeconds, c.drafts);
        EXPECT_EQ(line ? std::optional(line->resolvedString()) : std::nullopt, c.english) << c.meetingSeconds;
    }
    ASSERT_TRUE(AppLanguage::select("ru", Defaults::standard()));
    EXPECT_EQ(V4StatsPage::extraLine(3900, 2)->resolvedString(),
              "А ещё 1 ч 5 мин встреч расшифровано и 2 текста набросано");
}

TEST_F(V4StatsPageTest, TheComparisonSuffixComparesWithThePreviousMonth) {
    platform::Date february = monthOf(2025, 2);
    struct Case {
        std::optional<double> previous;
        std::optional<platform::Date> month;
        double current;
        std::string suffix;
    };
    for (const Case& c : {
             // Without a month or a previous value above 0 there is nothing to compare with. The
             // shown figure loses its fraction, 1200.7 becoming 1,200, and an equal month does not
             // yet count as more.
             Case{std::nullopt, february, 10, ""},
             Case{0, february, 10, ""},
             Case{-4, february, 10, ""},
             Case{1200, std::nullopt, 10, ""},
             Case{1200.7, february, 1500, ", already more than all of February (1,200)"},
             Case{1200, february, 1200, ", February: 1,200"},
             Case{1200, february, 3, ", February: 1,200"},
         }) {
        EXPECT_EQ(V4StatsPage::monthComparison(c.previous, c.month, c.current), c.suffix)
            << c.previous.value_or(-1) << " " << c.current;
    }
    ASSERT_TRUE(AppLanguage::select("ru", Defaults::standard()));
    // Russian groups thousands with a no-break space. The escape takes exactly four hex digits, so
    // the 200 after it stays text.
    EXPECT_EQ(V4StatsPage::monthComparison(1200, february, 3), ", в феврале: 1\u00A0200");
}

} // namespace
} // namespace marlet
