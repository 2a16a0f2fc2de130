// One real dictation on a fresh install, seen on the Statistics page: the month's model counts it,
// the window's flag goes up, and opening the page announces the first achievement once.

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ScrollView.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::DictationDesk;
using platform::Defaults;

namespace {

// Drives one dictation through the desk, then reads the stored statistics twice: from a model
// built straight from the snapshot and from the page hosted in a window. The fixture owns `st` and
// `v4` and lends them to each page by pointer, so both openings share one state. Members are built
// in declaration order, so the desk exists before `st` reads the active clock.
class StatsPageEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready"; }

    // Takes a new snapshot on each call, so it can be polled; one reading of the clock serves both
    // the snapshot and the model.
    V4StatsModel currentModel() const {
        platform::Date now = platform::Clock::active().now();
        return V4StatsModel(MonthlyStats::snapshot(now), now);
    }
    // The page as the settings window shows it, scrolled to its top.
    std::shared_ptr<platform::ui::HostingWindow> openPage() {
        auto host = platform::ui::HostingWindow::make(
            {.title = "Statistics", .frame = {{0, 0}, {900, 640}}},
            platform::ui::ScrollView(
                V4StatsPage{&st, &v4, V4Palette::current(platform::ui::ColorScheme::light)}));
        host->window().makeKeyAndOrderFront();
        desk.clock.runUntilIdle();
        return host;
    }

    DictationDesk desk;
    PrefsState st{platform::Clock::active().now()};
    V4State v4;
};

TEST_F(StatsPageEndToEndTest, TheFirstDictationIsCountedFlaggedAndAnnouncedOnce) {
    // An absent record differs from an empty one: the empty set is saved only when nothing is
    // stored, so an existing record is never overwritten and would fail the next assertion.
    if (!StatsAchievementSeen::load(Defaults::standard())) {
        StatsAchievementSeen::save({}, Defaults::standard()); // a fresh install has seen nothing
    }
    ASSERT_EQ(StatsAchievementSeen::load(Defaults::standard()), std::set<std::string>{});

    ASSERT_TRUE(desk.dictate("Привет world 2025"));
    ASSERT_EQ(desk.editorText(), "Привет world 2025");
    // Text in the editor does not show that the dictation was counted, so the test waits for the
    // count itself.
    ASSERT_TRUE(desk.settle([&] { return currentModel().record.dictations == 1; }));
    V4StatsModel model = currentModel();
    EXPECT_EQ(model.record.dictatedWords, 3);
    EXPECT_EQ(model.days.activeDays, 1) << "today";

    // Must come before the page opens, since opening stores "dictations.1" as seen and lowers this
    // flag.
    v4.statsNew.set(V4RootStatistics::hasUnseenAchievements(st));
    EXPECT_TRUE(v4.statsNew.get()) << "the first dictation is reached and unseen";

    auto page = openPage();
    ASSERT_NE(page->find("stats-congrats"), nullptr) << page->dump();
    EXPECT_NE(page->findText("First dictation"), nullptr);
    EXPECT_EQ(StatsAchievementSeen::load(Defaults::standard()), std::set<std::string>{"dictations.1"});
    EXPECT_FALSE(v4.statsNew.get());
    page->window().close();
    desk.clock.runUntilIdle();

    auto again = openPage();
    EXPECT_EQ(again->find("stats-congrats"), nullptr) << "the second opening announces nothing";
    // Shows that the page was drawn, so the missing card is not just an empty window.
    EXPECT_NE(again->findText("Statistics"), nullptr);
}

} // namespace
