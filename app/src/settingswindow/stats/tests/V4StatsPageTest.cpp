/*
 * Tests the statistics page at two levels: its static helpers with plain numbers, and the whole
 * page in a scrolled window whose nodes and text dump are inspected. A page test writes its
 * monthly records to the statistics file, shows the page, then clicks, scrolls and reads the
 * result. The page works on the fixture's st and v4 through pointers, so the shown month and the
 * open overlay outlast a page and are shared by the pages a test shows. Environment values and the
 * chosen month must be set before the page that should start with them is shown.
 */
#include "settingswindow/stats/V4StatsPage.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollView.hpp"
#include "settings/V4HelpButton.hpp"
#include "stats/MonthlyStatsPayload.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "stats/tests/StatsTextTest.hpp"
#include "tests/support/AppUiTest.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

using platform::Defaults;

// The installed app in English and UTC on the 16th of March 2025, its statistics file written before
// the page first reads it.
class V4StatsPageTest : public testing::UiTestOn<testing::StatsTextTest> {
protected:
    // Noon on the 16th fixes how many days of March have passed, and the daily averages and "of
    // 16" texts below rest on that.
    V4StatsPageTest() { clock.setNow(noon(2025, 3, 16)); }
    // Keys are "year-month" texts, and `first` is the earliest month the back arrow may reach. The
    // folder is created first because opening a stream doesn't create it, and the temporary stream
    // closes at the end of its statement, so the file is complete when this returns.
    static void storeMonths(std::map<std::string, MonthlyStatsMonth> months, std::string first = "2025-02") {
        MonthlyStatsPayload payload;
        payload.firstTrackedMonth = std::move(first);
        payload.months = std::move(months);
        std::filesystem::path file = MonthlyStatsStore::defaultFileURL();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << payload.encode();
    }
    std::shared_ptr<HostingWindow> showPage(bool compact = false, double width = 900) {
        v4.compact = compact;
        // As the settings window shows a page: scrolled, so the top of the page is in view.
        // Without a bar, as the settings window scrolls its pages.
        return show(ui::ScrollView({.showsIndicators = false}, V4StatsPage{&st, &v4, p}),
                    {{0, 0}, {width, 640}});
    }
    static bool isDisabled(ui::Node& node) { return !node.environment().isEnabled; }
    // The record with what a speed factor and a projection need: typing at 300 characters a minute
    // (`typed` of them kept) and `dictated` characters dictated at 600 a minute.
    static MonthlyStatsMonth measured(MonthlyStatsMonth record, std::int64_t dictated, std::int64_t typed) {
        // A gap of 200 ms between keys is 60,000 / 200 = 300 characters a minute. Dividing the
        // dictated characters by 10 gives the seconds of speech at 10 a second, or 600 a minute,
        // so the speed factor comes out as 2.0.
        record.typingGapHistogram = {{200, 50}};
        record.measuredCappedDictatedCharacters = dictated;
        record.measuredCappedSpeechWorkSeconds = static_cast<double>(dictated) / 10;
        record.measuredBenefitTypingCharacters = typed;
        record.benefitFirstObservedDay = 1;
        record.benefitLastObservedDay = 10;
        return record;
    }
    // Scrolls the page until the view is in the window's upper part, as the person would.
    void scrollTo(HostingWindow& host, std::string_view identifierOrText) {
        // The wheel acts on what lies under the pointer, so the pointer first goes to the middle
        // of the default 900 by 640 window. A view whose top is at 1,200 is scrolled by -1,100, to
        // land 100 points below the window's top if the page is long enough. Running until idle
        // lets the layout settle before a frame is read or clicked.
        moveMouse(host.screenPoint({450, 320}));
        desktop.inputEvents().scroll(-(node(host, identifierOrText).frame().minY() - 100));
        clock.runUntilIdle();
    }

    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    PrefsState st{noon(2025, 3, 16)};
    V4State v4;
};

// Rows are cut from the front, so only the last can be short: seven badges give 3, 3 and 1. The
// share is dictated / (dictated + typed): 1 / (1 + 7) is 12.5 % and shows as 13. With both counts
// at zero it is 0 instead of a division by zero.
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
    MonthlyStatsMonth record;
    EXPECT_EQ(V4StatsPage::sharePercent(record), 0) << "no share";
    record.measuredCappedDictatedCharacters = 1;
    record.measuredBenefitTypingCharacters = 7;
    EXPECT_EQ(V4StatsPage::sharePercent(record), 13) << "12.5 % rounds away from zero";
    record.measuredBenefitTypingCharacters = 0;
    EXPECT_EQ(V4StatsPage::sharePercent(record), 100);
}

// An arc starts at the sum of the shares before it plus 16 points for each earlier arc, and is 11
// points shorter than its own share, but never below 1. For 300, 100 and 0 seconds the shares are
// 0.75, 0.25 and 0, so the second arc starts at 0.75 of the usable turn plus 16, and the third is
// a dot.
TEST_F(V4StatsPageTest, TheRingsArcsShareTheUsableTurnAndAnEmptyMonthShowsThreeDots) {
    using Segment = V4StatsPage::RingSegment;
    auto empty = V4StatsPage::ringSegments(0, 0, 0, p);
    EXPECT_EQ(empty[0], (Segment{0, 1, p.acc()}));
    EXPECT_EQ(empty[1], (Segment{16, 1, p.edits()}));
    EXPECT_EQ(empty[2], (Segment{32, 1, p.layout()}));
    auto split = V4StatsPage::ringSegments(300, 100, 0, p);
    EXPECT_NEAR(split[0].len, 0.75 * V4StatsPage::ringUsable - 11, 1e-9);
    EXPECT_NEAR(split[1].from, 0.75 * V4StatsPage::ringUsable + 16, 1e-9);
    EXPECT_NEAR(split[1].len, 0.25 * V4StatsPage::ringUsable - 11, 1e-9);
    EXPECT_NEAR(split[2].from, V4StatsPage::ringUsable + 32, 1e-9);
    EXPECT_EQ(split[2].len, 1);
    // Negative and NaN savings count as zero before the total is taken. The 100 seconds left then
    // own the whole usable turn, and the NaN can't spread into the other arcs.
    auto damaged = V4StatsPage::ringSegments(-50, std::nan(""), 100, p);
    EXPECT_EQ(damaged[0], (Segment{0, 1, p.acc()})) << "a negative saving draws as none";
    EXPECT_EQ(damaged[1].from, 16);
    EXPECT_NEAR(damaged[2].len, V4StatsPage::ringUsable - 11, 1e-9);
}

// Arcs appear once the saving rounds to at least one minute. Nine edits save 27 s, which shows as
// 0 minutes and draws nothing; ten save 30 s, which rounds to 1 minute. When arcs are drawn they
// are exactly what ringSegments gives for the same seconds.
TEST_F(V4StatsPageTest, TheRingDrawsArcsOnlyAroundTheTimeItsCentreShows) {
    struct Case {
        std::int64_t edits, layoutFixes; // 3 s saved each
        bool arcs;
    };
    for (const Case& c :
         {Case{0, 0, false}, Case{2, 1, false}, Case{9, 0, false}, Case{10, 0, true}, Case{0, 20, true}}) {
        MonthlyStatsSnapshot snapshot;
        snapshot.month = monthOf(2025, 3);
        snapshot.record.typoCorrections = c.edits;
        snapshot.record.layoutCorrections = c.layoutFixes;
        std::vector<V4StatsPage::RingSegment> arcs =
            V4StatsPage::ringArcs(V4StatsModel(snapshot, noon(2025, 3, 16)), p);
        auto segments = V4StatsPage::ringSegments(0, 3.0 * static_cast<double>(c.edits),
                                                  3.0 * static_cast<double>(c.layoutFixes), p);
        EXPECT_EQ(arcs, c.arcs ? std::vector(segments.begin(), segments.end())
                               : std::vector<V4StatsPage::RingSegment>{})
            << c.edits << " edits, " << c.layoutFixes << " layout fixes";
    }
}

// March is both the first tracked month and the current one, and its only active day is today. The
// page must count from that day, giving one day and not sixteen.
TEST_F(V4StatsPageTest, OnTheDayTheStatisticsBeganThePageCountsOneDayAndLeavesOutWhatItCannotTellYet) {
    MonthlyStatsMonth installed = dictated(6, 1, {16});
    installed.typoCorrections = 2;
    installed.layoutCorrections = 1;
    storeMonths({{"2025-03", installed}}, "2025-03");
    auto host = showPage();
    std::string dump = host->dump();
    for (const char* text : {"in 1 day", "1 of 1", "No quiet days yet", "1 day \u2014 6"}) {
        // The leading quote ties the match to the start of a text in the dump, while the missing
        // closing quote lets the text go on.
        EXPECT_NE(dump.find(std::string("\"") + text), std::string::npos) << text;
    }
    EXPECT_EQ(host->find("stats-ring-arc-1"), nullptr) << "9 s show as 0 h 0 m, so no arc";
    EXPECT_EQ(host->find("stats-speed-factor"), nullptr) << "no speed is measured yet";
    EXPECT_EQ(host->findText("faster by voice"), nullptr);
    EXPECT_EQ(host->find("stats-share-bar"), nullptr) << "nothing to project from yet";
}

// Meetings are rounded to whole minutes and left out at zero: 29 s disappears and 30 s becomes 1
// min. 3,900 s is 65 minutes, written as 1 h 5 min. With neither meetings nor drafts there is no
// line at all, not an empty one.
TEST_F(V4StatsPageTest, TheExtraLineNamesMeetingsFromOneMinuteAndDrafts) {
    struct Case {
        double meetingSeconds;
        std::int64_t drafts;
        std::optional<std::string> english;
    };
    for (const Case& c : {
             Case{0, 0, std::nullopt},
             Case{29, 0, std::nullopt},
             Case{29, 1, "Plus 1 text drafted"},
             Case{30, 0, "Plus 1 min of meetings transcribed"},
             Case{3900, 2, "Plus 1 h 5 min of meetings transcribed and 2 texts drafted"},
             Case{0, 3, "Plus 3 texts drafted"},
         }) {
        std::optional<V4Text> line = V4StatsPage::extraLine(c.meetingSeconds, c.drafts);
        EXPECT_EQ(line ? std::optional(line->resolved()) : std::nullopt, c.english) << c.meetingSeconds;
    }
    ASSERT_TRUE(AppLanguage::select("ru", Defaults::standard()));
    EXPECT_EQ(V4StatsPage::extraLine(3900, 2)->resolved(),
              "А ещё 1 ч 5 мин встреч расшифровано и 2 текста набросано");
}

// A missing, zero or negative previous value, or a missing month, gives no suffix. "Already more"
// needs a strictly greater current value, so 1,200 against 1,200 gets the neutral form. The
// previous value is cut to a whole number for display: 1,200.7 reads 1,200.
TEST_F(V4StatsPageTest, TheComparisonSuffixComparesWithThePreviousMonth) {
    platform::Date february = monthOf(2025, 2);
    struct Case {
        std::optional<double> previous;
        std::optional<platform::Date> month;
        double current;
        std::string suffix;
    };
    for (const Case& c : {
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
    EXPECT_EQ(V4StatsPage::monthComparison(1200, february, 3), ", в феврале: 1\u00A0200");
}

// The first opacity drawn inside a view, 1 when there is none.
double firstOpacity(const ui::Node& node) {
    for (const ui::Effect& effect : node.attributes().effects) {
        if (effect.kind == ui::Effect::Kind::opacity) {
            return effect.amount;
        }
    }
    for (const auto& child : node.children()) {
        // A result of 1 stands for "nothing found", so a child drawn at full opacity doesn't end
        // the search. The walk is depth first, and a view's own effects come before its
        // children's.
        if (double found = firstOpacity(*child); found != 1) {
            return found;
        }
    }
    return 1;
}

TEST_F(V4StatsPageTest, TheArrowsStopAtTheFirstTrackedAndTheCurrentMonth) {
    storeMonths({{"2025-02", dictated(60, 2, {3})}, {"2025-03", dictated(70, 3, {2, 5})}});
    auto host = showPage();
    EXPECT_TRUE(isDisabled(node(*host, "stats-month-forward")));
    EXPECT_EQ(firstOpacity(node(*host, "stats-month-forward")), 0.3);
    EXPECT_FALSE(isDisabled(node(*host, "stats-month-back")));
    EXPECT_EQ(firstOpacity(node(*host, "stats-month-back")), 1);
    click(*host, "stats-month-forward");
    // The shown month may be any moment within the month. It keeps the noon it started with until
    // a step is taken, and a step sets it to the start of the month it reaches.
    EXPECT_EQ(st.statsMonth.get(), noon(2025, 3, 16)) << "the current month is the last";

    click(*host, "stats-month-back");
    EXPECT_EQ(st.statsMonth.get(), monthOf(2025, 2)) << "a month before the shown month's start";
    EXPECT_NE(host->findText("February 2025"), nullptr);
    EXPECT_TRUE(isDisabled(node(*host, "stats-month-back")));
    EXPECT_EQ(firstOpacity(node(*host, "stats-month-back")), 0.3);
    EXPECT_EQ(firstOpacity(node(*host, "stats-month-forward")), 1);
    click(*host, "stats-month-back");
    EXPECT_EQ(st.statsMonth.get(), monthOf(2025, 2)) << "the first tracked month is the first";
    // Calls the step directly, past the disabled arrow: the refusal also lives in stepMonth
    // itself. A page built on the spot will do, since the shown month is kept in st.
    V4StatsPage{&st, &v4, p}.stepMonth(true, false, monthOf(2025, 2));
    EXPECT_EQ(st.statsMonth.get(), monthOf(2025, 2)) << "a step that is not allowed does nothing";
}

// The summary's average divides by the 16 elapsed days and not by the two active ones: 40 / 16 =
// 2.5, shown as 3. The records hold no typing, so the speed tab shows its hint in place of a
// figure.
TEST_F(V4StatsPageTest, TheTabsSwitchTheChartAndItsSummary) {
    storeMonths({{"2025-02", dictated(60, 2, {3})}, {"2025-03", dictated(70, 40, {2, 5})}});
    auto host = showPage();
    EXPECT_NE(host->findText("Dictated words by month"), nullptr);
    EXPECT_NE(host->findText("16 days \u2014 70, already more than all of February (60)"), nullptr);
    scrollTo(*host, "stats-tab-dict");
    click(*host, "stats-tab-dict");
    EXPECT_NE(host->findText("Dictations by month"), nullptr);
    EXPECT_NE(host->findText("40 dictations \u00B7 3 a day on average"), nullptr) << "40 / 16 rounds up";
    click(*host, "stats-tab-speed");
    EXPECT_NE(host->findText("Typing speed by month"), nullptr);
    EXPECT_NE(host->findText("Speed appears once you\u2019ve typed a bit"), nullptr);
    EXPECT_NE(
        host->findText(
            "Pauses over 1 s don\u2019t count here; in \u201CHow we count\u201D, pauses of 5 s or longer"),
        nullptr);
    click(*host, "stats-tab-words");
    EXPECT_EQ(
        host->findText(
            "Pauses over 1 s don\u2019t count here; in \u201CHow we count\u201D, pauses of 5 s or longer"),
        nullptr)
        << "the note is the speed chart's";
}

// The environment value becomes the chart's metric as it stands. An unknown one falls through to
// the dictations chart, yet matches no tab, so all three tabs keep the regular weight. Removing
// the variable brings back "words".
TEST_F(V4StatsPageTest, TheStandsMetricStartsTheChartUncheckedAndAnUnknownOneSelectsNoTab) {
    storeMonths({{"2025-03", dictated(70, 1, {2})}}, "2025-03");
    platform::Environment::current().set("MARLET_STAND_STATS_METRIC", "speed");
    EXPECT_EQ(V4StatsPage::startingMetric(), "speed");
    auto speed = showPage();
    EXPECT_NE(speed->findText("Typing speed by month"), nullptr);

    platform::Environment::current().set("MARLET_STAND_STATS_METRIC", "bogus");
    auto other = showPage();
    EXPECT_NE(other->findText("Dictations by month"), nullptr);
    EXPECT_NE(other->findText("1 dictation \u00B7 0 a day on average"), nullptr);
    for (const char* tab : {"Words", "Dictations", "Speed"}) {
        EXPECT_EQ(node(*other, tab).environment().font.resolvedWeight(), ui::FontWeight::regular) << tab;
    }
    platform::Environment::current().set("MARLET_STAND_STATS_METRIC", std::nullopt);
    EXPECT_EQ(V4StatsPage::startingMetric(), "words");
}

// The 680 points include the side margins of 28, so the content is 624 wide and starts at 110 + 28
// = 138 in a 900-point window. A 600-point window is below the limit and leaves 544. The regular
// layout has no such limit here and uses margins of 44, which leaves 812.
TEST_F(V4StatsPageTest, TheCompactColumnIsAtMost680PointsAndCentred) {
    storeMonths({{"2025-03", dictated(70, 1, {2})}}, "2025-03");
    auto compact = showPage(true);
    ui::Rect hero = node(*compact, "stats-hero").frame();
    EXPECT_EQ(hero.size.width, 680 - 2 * 28);
    EXPECT_EQ(hero.minX(), (900 - 680) / 2 + 28);
    auto narrow = showPage(true, 600);
    EXPECT_EQ(node(*narrow, "stats-hero").frame().size.width, 600 - 2 * 28);
    auto regular = showPage(false);
    EXPECT_NEAR(node(*regular, "stats-hero").frame().size.width, 900 - 2 * 44, 1e-9);
    EXPECT_EQ(node(*regular, "stats-hero").frame().minX(), 44);
}

TEST_F(V4StatsPageTest, FourAchievementsMakeARowOfThreeAndOneInTheFirstColumn) {
    // 150 words with no dictations and no active days pass the 100-word step alone. That is the
    // one achievement counted in the heading; the other three badges are steps still ahead.
    storeMonths({{"2025-03", dictated(150, 0, {})}}, "2025-03");
    auto host = showPage();
    std::vector<ui::Rect> badges;
    for (const char* id : {"badge-words.100", "badge-words.1000", "badge-dictations.1", "badge-days.3"}) {
        badges.push_back(node(*host, id).frame());
    }
    EXPECT_EQ(badges[0].minY(), badges[1].minY());
    EXPECT_EQ(badges[0].minY(), badges[2].minY());
    EXPECT_GT(badges[3].minY(), badges[0].maxY()) << "the fourth starts a row";
    EXPECT_EQ(badges[3].minX(), badges[0].minX());
    EXPECT_NEAR(badges[3].size.width, badges[0].size.width, 1e-9) << "three equal columns in every row";
    EXPECT_NEAR(badges[1].minX() - badges[0].maxX(), 14, 1e-9);
    EXPECT_NE(host->findText("ACHIEVEMENTS \u00B7 1 OF 19"), nullptr);
}

TEST_F(V4StatsPageTest, TheRingsDigitsShrinkFromAHundredHours) {
    auto saving = [](double seconds) {
        MonthlyStatsMonth record;
        // The ledger is optional and empty in a new record, so it has to be created before its
        // seconds are written. Putting the saving straight into it gives exact hours without
        // counting up corrections.
        record.savedBenefitLedger.emplace();
        record.savedBenefitLedger->migratedLayoutSeconds = seconds;
        return record;
    };
    // February holds 99 h 59 min, the last value before the hours need a third digit, and March
    // exactly 100 h. At three digits the size drops to 0.8: 32 becomes 25.6 in the regular layout.
    storeMonths({{"2025-02", saving(99 * 3600 + 59 * 60)}, {"2025-03", saving(100 * 3600)}});
    auto regular = showPage();
    EXPECT_NE(regular->findText("100"), nullptr);
    EXPECT_NEAR(node(*regular, "stats-ring-hours").frame().size.height, 25.6, 1e-9)
        << "0.8 of 32, line height 1";
    click(*regular, "stats-month-back");
    EXPECT_NE(regular->findText(" 59"), nullptr);
    EXPECT_NEAR(node(*regular, "stats-ring-hours").frame().size.height, 32, 1e-9) << "99 hours";
    regular->window().close();
    // Both pages share st, and the back arrow left it in February, whose 99 hours would show at
    // full size. March has to be chosen again for the compact page to show three digits.
    st.statsMonth.set(noon(2025, 3, 16));
    auto compact = showPage(true);
    EXPECT_NEAR(node(*compact, "stats-ring-hours").frame().size.height, 16.8, 1e-9);
}

TEST_F(V4StatsPageTest, TheShareBarFillsItsShareAndClipsTheHatchedPieceAtItsEnd) {
    auto share = [](std::int64_t dictated, std::int64_t typed) { return measured({}, dictated, typed); };
    // The shares are 2,000 / 2,001 in March, 9,500 / 10,000 in February and 1 / 4,001 in January,
    // shown as 100, 95 and 0 %. The bar follows the rounded percent, so March fills it completely.
    // A quarter of January's 4,000 typed characters takes 3.33 minutes to type and 1.67 to speak;
    // the 1.67 gained over ten observed days makes about 5 in a month.
    storeMonths({{"2025-01", share(1, 4000)}, {"2025-02", share(9500, 500)}, {"2025-03", share(2000, 1)}},
                "2025-01");
    auto host = showPage();
    struct Case {
        double percent;
        const char* text;
        const char* projection;
    };
    for (const Case& c : {Case{100, "100% of your text is already dictated.", "about 0 min more"},
                          Case{95, "95% of your text is already dictated.", "about 1 min more"},
                          Case{0, "0% of your text is already dictated.", "about 5 min more"}}) {
        ui::Rect bar = node(*host, "stats-share-bar").frame();
        ui::Rect dictated = node(*host, "stats-share-dictated").frame();
        ui::Rect hatch = node(*host, "stats-share-hatch").frame();
        EXPECT_EQ(bar.size.height, 8);
        EXPECT_NEAR(dictated.size.width, c.percent / 100 * bar.size.width, 1e-9) << c.percent;
        // The hatched piece starts where the dictated part ends and keeps its 9 % of the bar's
        // width. At 95 and 100 % its frame therefore runs past the bar's end.
        EXPECT_NEAR(hatch.minX() - bar.minX(), c.percent / 100 * bar.size.width, 1e-9) << c.percent;
        EXPECT_NEAR(hatch.size.width, 0.09 * bar.size.width, 1e-9);
        EXPECT_NE(node(*host, "stats-share-text").frame().size.width, 0);
        EXPECT_NE(host->dump().find(c.text), std::string::npos) << c.percent;
        EXPECT_NE(host->dump().find(std::string("Dictate a quarter of what you now type: ") + c.projection +
                                    " saved each month."),
                  std::string::npos)
            << c.percent;
        scrollTo(*host, "stats-month-back");
        // Walks from March to January in the order of the cases. After the last one the arrow is
        // disabled, since January is the first tracked month, and the click changes nothing.
        click(*host, "stats-month-back");
    }
}

TEST_F(V4StatsPageTest, TheButtonsOpenTheirOverlaysAndTheHelpButtonClosesItsOwn) {
    // The measured speeds and characters are needed here: without them the page has nothing to
    // project from.
    storeMonths({{"2025-03", measured(dictated(70, 1, {2}), 600, 400)}}, "2025-03");
    auto host = showPage();
    click(*host, "Share");
    EXPECT_EQ(v4.overlay.get(), V4Overlay::share());
    click(*host, "How we count");
    ASSERT_TRUE(v4.overlay.get());
    EXPECT_EQ(v4.overlay.get()->topic, V4Help::howcount);
    // The node found by its text is the label inside the button. The overlay is anchored to the
    // view two levels up, not to the label.
    EXPECT_EQ(v4.overlay.get()->anchor, node(*host, "How we count").parent()->parent()->frame());

    scrollTo(*host, "help-potential");
    click(*host, "help-potential");
    ASSERT_TRUE(v4.overlay.get());
    EXPECT_EQ(v4.overlay.get()->topic, V4Help::potential);
    EXPECT_EQ(v4.overlay.get()->anchor, node(*host, "help-potential").frame());
    // A button's active state comes from the overlay held in v4, so freshly built buttons can be
    // asked. Only the one whose topic is open answers true, and pressing that one closes the card
    // instead of opening it again.
    EXPECT_TRUE((V4HelpButton{V4Help::potential, &v4, p}.active()));
    EXPECT_FALSE((V4HelpButton{V4Help::howcount, &v4, p}.active()));
    click(*host, "help-potential");
    EXPECT_EQ(v4.overlay.get(), std::nullopt) << "pressed again, it closes its card";
    scrollTo(*host, "help-howcount");
    click(*host, "help-howcount");
    ASSERT_TRUE(v4.overlay.get());
    EXPECT_EQ(v4.overlay.get()->topic, V4Help::howcount);
}

TEST_F(V4StatsPageTest, TheCurrentMonthAnnouncesANewAchievementOnceBetweenTheHeaderAndTheRing) {
    // Three words, one dictation and one active day earn just the first dictation step, so exactly
    // one achievement can be new.
    storeMonths({{"2025-02", {}}, {"2025-03", dictated(3, 1, {16})}});
    StatsAchievementSeen::save({}, Defaults::standard());
    v4.statsNew.set(true);
    // Set before the page is shown, so that it opens on a past month. Opened on March, it would
    // run the check at once and leave nothing for the forward arrow to trigger.
    st.statsMonth.set(noon(2025, 2, 16));
    auto host = showPage();
    EXPECT_EQ(host->find("stats-congrats"), nullptr) << "a past month checks nothing";
    EXPECT_TRUE(v4.statsNew.get());
    EXPECT_EQ(StatsAchievementSeen::load(Defaults::standard()), std::set<std::string>{});

    click(*host, "stats-month-forward");
    ASSERT_NE(host->find("stats-congrats"), nullptr) << "the change of month runs the check";
    EXPECT_NE(host->findText("NEW ACHIEVEMENT"), nullptr);
    EXPECT_NE(host->findText("First dictation"), nullptr);
    EXPECT_LT(node(*host, "stats-congrats").frame().maxY(), node(*host, "stats-hero").frame().minY());
    EXPECT_GT(node(*host, "stats-congrats").frame().minY(), node(*host, "Statistics").frame().maxY());
    EXPECT_FALSE(v4.statsNew.get());
    EXPECT_EQ(StatsAchievementSeen::load(Defaults::standard()), std::set<std::string>{"dictations.1"});

    // The check on the first page stored the achievement as seen, and the second page compares
    // against that stored set.
    auto again = showPage();
    EXPECT_EQ(again->find("stats-congrats"), nullptr) << "nothing is new the second time";
}

// Uses the largest 64-bit word count, an infinite meeting time and a negative dictation count, all
// read back from the file. The chart starts on dictations because that is where -5 could turn into
// a bar of negative height.
TEST_F(V4StatsPageTest, ADamagedMonthShowsFiniteTextsAndNoNegativeBar) {
    MonthlyStatsMonth damaged = dictated(0, -5, {});
    damaged.dictatedWords = std::numeric_limits<std::int64_t>::max();
    damaged.meetingSeconds = std::numeric_limits<double>::infinity();
    storeMonths({{"2025-03", damaged}}, "2025-03");
    platform::Environment::current().set("MARLET_STAND_STATS_METRIC", "dict");
    auto host = showPage();
    std::string dump = host->dump();
    // A minus is looked for at the start of a text, around the known -5, and as the typographic
    // minus sign, since number formatting may use either character.
    for (const char* fault : {"nan", "inf", "\"-", " -5 ", "\u22125"}) {
        EXPECT_EQ(dump.find(fault), std::string::npos) << fault;
    }
    for (ui::Node* bar : ui::findAll(node(*host, "stats-chart"), [](const ui::Node& n) {
             return n.frame().size.height < 0 || n.frame().size.width < 0;
         })) {
        ADD_FAILURE() << "a negative frame at " << bar->frame().minX();
    }
    EXPECT_NE(host->findText("0 dictations \u00B7 0 a day on average"), nullptr)
        << "a negative count shows 0";
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// The font and colour the dump gives a text, "13 regular fg=#…", from the first text of that content.
std::string styleOf(const std::string& dump, const std::string& text) {
    // The closing quote and bracket make the whole text match, so "Words" can't be found inside a
    // longer text. The style is what follows " font=", six characters, up to the end of that line.
    std::size_t at = dump.find("text \"" + text + "\" (");
    if (at == std::string::npos) {
        return "missing";
    }
    std::size_t font = dump.find(" font=", at);
    return dump.substr(font + 6, dump.find('\n', font) - font - 6);
}

TEST_F(V4StatsPageTest, TextsWearTheirStyles) {
    // Together the two months hold 130 words, 5 dictations and 3 active days, enough for the first
    // step of each of the three ladders, hence "3 OF 19". March alone gives 2 active days of 16,
    // and its speeds of 600 and 300 give the factor 2.0.
    storeMonths(
        {{"2025-02", dictated(60, 2, {3})}, {"2025-03", measured(dictated(70, 3, {2, 5}), 600, 400)}});
    auto host = showPage();
    std::string dump = host->dump();
    auto colour = [&](ui::Color color) {
        // Palette colours are resolved in a node's environment first, so that they can be compared
        // with the final hex values in the dump.
        return " fg=" + node(*host, "Statistics").environment().resolve(color).hex();
    };
    // Texts without a colour of their own take the window's label colour around the page.
    const std::string around = " fg=#000000D9";
    struct Case {
        std::string text, style;
    };
    for (const Case& c : {
             Case{"Statistics", "26 bold" + around},
             Case{"March 2025", "13 semibold" + colour(p.sec())},
             Case{"Estimated time saved", "19 bold" + around},
             Case{"By voice", "13 regular" + colour(p.sec())},
             Case{"70 words", "12 regular" + colour(p.ter())},
             Case{"0 min", "13 bold tabular" + colour(p.ink())},
             Case{"2.0\u00D7", "48 bold" + colour(p.acc())},
             Case{"faster by voice", "12 regular" + colour(p.sec())},
             Case{"March by day", "13.5 semibold" + around},
             Case{"less", "12 regular" + colour(p.ter())},
             Case{"Days on air", "12 regular" + colour(p.ter())},
             Case{"2 of 16", "17 bold" + around},
             Case{"Dictated words by month", "13.5 semibold" + around},
             Case{"Words", "12.5 semibold" + colour(p.ink())},
             Case{"Dictations", "12.5 regular" + colour(p.sec())},
             Case{"ACHIEVEMENTS \u00B7 3 OF 19", "12 semibold" + colour(p.ter())},
             Case{"In March, you dictated 70 words in 3 dictations over 2 days",
                  "13 regular" + colour(p.sec())},
         }) {
        EXPECT_EQ(styleOf(dump, c.text), c.style) << c.text;
    }
    EXPECT_NE(styleOf(dump, "16 days \u2014 70, already more than all of February (60)").find("12 "),
              std::string::npos);
}

TEST_F(V4StatsPageTest, TheLegendHasFourStepsAndAbsentVoiceSavingDrawsAsADot) {
    // Kept before saved time was booked by day, with dictations but no typing speed yet.
    MonthlyStatsMonth layoutOnly = dictated(100, 2, {3});
    layoutOnly.dictatedCharacters = 600;
    layoutOnly.layoutCorrections = 100;
    // Checks the record before the page is shown: the voice saving must be absent, not zero, while
    // 100 layout fixes at 3 s save 5 minutes, enough for arcs to be drawn.
    ASSERT_EQ(layoutOnly.voiceSavedSeconds(), std::nullopt);
    ASSERT_GT(layoutOnly.layoutSavedSeconds(), 0);
    storeMonths({{"2025-03", layoutOnly}}, "2025-03");
    auto host = showPage();
    std::string dump = host->dump();
    std::size_t steps = 0;
    for (std::size_t at = dump.find("#stats-legend-step"); at != std::string::npos;
         at = dump.find("#stats-legend-step", at + 1)) {
        ++steps;
    }
    EXPECT_EQ(steps, 4u);
    for (const char* arc : {"stats-ring-arc-1", "stats-ring-arc-2", "stats-ring-arc-3"}) {
        ASSERT_NE(host->find(arc), nullptr) << arc;
    }
    std::size_t second = dump.find("#stats-ring-arc-2");
    // The trim gives the arc's start and end, 16 and 17 points along, as fractions of the full
    // turn. Had the absent voice saving taken any share, this arc would start further on. The
    // search begins at the second arc's entry, so the first arc's trim can't match.
    EXPECT_NE(dump.find("trim 0.039...0.041", second), std::string::npos)
        << "the voice arc is a dot at the start, the edits dot 16 points on: " << dump.substr(second, 200);
}

} // namespace
} // namespace marlet
