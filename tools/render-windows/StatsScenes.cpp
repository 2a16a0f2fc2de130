// The statistics page as render-windows draws it, over five seeded years of statistics: the current
// month light and dark, regular and compact, a past month, the month that announces an achievement,
// and the three month charts over all 60 months; and the page of a first run, with no statistics.
#include "common/StatsFormat.hpp"
#include "design/V4Glow.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/Stack.hpp"
#include "settingswindow/stats/V4BarChart.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "stats/StatsAchievements.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The states a page scene points at, kept for the whole run.
struct StatsSceneWindow {
    explicit StatsSceneWindow(platform::Date month) : st(month) {}
    PrefsState st;
    V4State v4;
};

StatsSceneWindow& statsWindow(platform::Date month, bool compact) {
    static std::vector<std::unique_ptr<StatsSceneWindow>> windows;
    windows.push_back(std::make_unique<StatsSceneWindow>(month));
    windows.back()->v4.compact = compact;
    return *windows.back();
}

ui::View statsPage(ui::ColorScheme scheme, platform::Date month, bool compact) {
    StatsSceneWindow& window = statsWindow(month, compact);
    V4Palette p = V4Palette::current(scheme);
    // On the settings window's own backdrop, as the window shows the page.
    return ui::ZStack(ui::Alignment::topLeading(), {V4Glow{scheme == ui::ColorScheme::dark},
                                                    ui::View(V4StatsPage{&window.st, &window.v4, p})})
        .foreground(p.ink());
}

ui::View statsChart(std::string_view metric) {
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    V4StatsModel model(MonthlyStats::snapshot(StatsFixture::defaultNow()), StatsFixture::defaultNow());
    return ui::View(V4StatsPage::barChart(model, V4StatsPage::chartValues(model, metric), p)).padding(12);
}

// A new, empty home and temporary folder of the scenes' own, in UTC, so that the statistics file and
// the seen list they read and write are never the person's.
void useEmptyStatsHome(const char* name) {
    std::filesystem::path home = platform::Files::temporaryDirectory() / name;
    std::error_code error;
    std::filesystem::remove_all(home, error);
    std::filesystem::create_directories(home / "tmp", error);
    platform::Environment::current().set("HOME", home.string());
    platform::Environment::current().set("TMPDIR", (home / "tmp").string());
    platform::Environment::current().set("TZ", "UTC");
}

// The page on the last day of the month in which the five years reached their latest step, opened by
// a person who last looked the month before: the step reached that month is the one announced.
ui::View congratulationPage() {
    useEmptyStatsHome("marlet-render-windows-congratulation");
    if (!StatsFixture::write(MonthlyStatsStore::defaultFileURL())) {
        std::fprintf(stderr, "render-windows: cannot write the statistics fixture\n");
    }
    const platform::Date end = StatsFixture::defaultNow();
    const platform::Calendar calendar = platform::Calendar::current();
    platform::Date reached = MonthlyStats::snapshot(end).trackedMonths.front().date;
    for (const StatsAchievement& step :
         StatsAchievements::Board(MonthlyStats::snapshot(end).trackedMonths, end).reached) {
        reached = std::max(reached, step.reached.value_or(reached));
    }
    const platform::Calendar::Components month = calendar.components(reached);
    const platform::Date lastDay = *calendar.monthStart(month.year, month.month + 1) - 12 * 3600.0;
    if (auto* clock = dynamic_cast<platform::ManualClock*>(&platform::Clock::active())) {
        clock->setNow(lastDay);
    }
    const platform::Date before = *calendar.addingMonths(lastDay, -1);
    const StatsAchievements::Board seen(MonthlyStats::snapshot(before).trackedMonths, before);
    const std::vector<std::string> ids = StatsAchievementSeen::ids(seen.reached);
    StatsAchievementSeen::save({ids.begin(), ids.end()}, platform::Defaults::standard());
    return statsPage(ui::ColorScheme::light, lastDay, false);
}

} // namespace

void addStatsScenes(SceneList& scenes) {
    useEmptyStatsHome("marlet-render-windows-stats");
    if (!StatsFixture::write(MonthlyStatsStore::defaultFileURL())) {
        std::fprintf(stderr, "render-windows: cannot write the statistics fixture\n");
        return;
    }
    const platform::Date now = StatsFixture::defaultNow();
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = schemeSuffix(scheme);
        scenes.add({.name = "stats-page" + suffix,
                    .size = {900, 1720},
                    .view = [scheme, now] { return statsPage(scheme, now, false); },
                    .scheme = scheme});
        scenes.add({.name = "stats-page-compact" + suffix,
                    .size = {760, 1720},
                    .view = [scheme, now] { return statsPage(scheme, now, true); },
                    .scheme = scheme});
    }
    scenes.add({.name = "stats-page-past-month", .size = {900, 1720}, .view = [now] {
                    return statsPage(ui::ColorScheme::light, now - 120 * 86400.0, false);
                }});
    scenes.add({.name = "stats-page-congratulation",
                .size = {900, 1820},
                .view = [] { return congratulationPage(); },
                .settles = true,
                .ownPlatform = true});
    scenes.add({.name = "stats-page-first-run",
                .size = {900, 1720},
                .view =
                    [now] {
                        useEmptyStatsHome("marlet-render-windows-first-run");
                        return statsPage(ui::ColorScheme::light, now, false);
                    },
                .ownPlatform = true});
    for (const char* metric : {"words", "dict", "speed"}) {
        scenes.add({.name = std::string("stats-chart-") + metric, .size = {900, 200}, .view = [metric] {
                        return statsChart(metric);
                    }});
    }
}

} // namespace marlet::tools
