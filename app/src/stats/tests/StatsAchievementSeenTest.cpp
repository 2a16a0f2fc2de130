/*
 * Checks which achievement steps the user has already been shown, a list of ids such as "days.3"
 * kept in the defaults. Most tests build months by hand, turn them into a page model and compare
 * the outcome of a check with the stored list. A missing list and an empty one mean different
 * things throughout: the first is filled silently with what is already reached, the second lets
 * every reached step be announced. The later tests follow the list across launches of the app and
 * through failed or delayed writes of the settings file.
 */
#include "stats/StatsAchievementSeen.hpp"

#include "common/AppIdentity.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Clock.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "stats/tests/StatsTextTest.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/ForeignWriter.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Defaults;
using Ladder = StatsAchievement::Ladder;
namespace Seen = StatsAchievementSeen;

// Its helpers show both sides of a check: stored() gives the raw list, model() the page that is
// checked.
class StatsAchievementSeenTest : public testing::StatsTextTest {
protected:
    Defaults& defaults = Defaults::standard();

    // Keeps the order of the stored array, which the set returned by load() would hide.
    std::optional<std::vector<std::string>> stored() const { return defaults.stringArray(Seen::key); }
    // The page model of `month` over these months, now being mid-March 2025.
    V4StatsModel model(StatsAchievements::Months months, platform::Date month) const {
        MonthlyStatsSnapshot snapshot;
        snapshot.month = month;
        snapshot.trackedMonths = std::move(months);
        // Walks the snapshot's copy because the parameter has been moved from. If no tracked month
        // matches, the record stays as default constructed.
        for (const auto& tracked : snapshot.trackedMonths) {
            if (tracked.date == month) {
                snapshot.record = tracked.record;
            }
        }
        return V4StatsModel(snapshot, noon(2025, 3, 16));
    }
};

TEST_F(StatsAchievementSeenTest, TheListReadsOnlyAsTheStringsOfAnArray) {
    EXPECT_EQ(Seen::load(defaults), std::nullopt);
    // A bare string or a number is read as no list at all, whereas an array below keeps its
    // strings and loses only the 4.
    for (const Defaults::Value& foreign : {Defaults::Value("dictations.1"), Defaults::Value(3)}) {
        ASSERT_TRUE(defaults.set(Seen::key, foreign));
        EXPECT_EQ(Seen::load(defaults), std::nullopt);
    }
    ASSERT_TRUE(defaults.set(Seen::key, Defaults::Array{"days.3", 4}));
    EXPECT_EQ(Seen::load(defaults), std::set<std::string>{"days.3"});
    Seen::save({"days.3", "days.10", "dictations.1", "days.3"}, defaults);
    // The order is that of text, not of numbers, so "days.10" comes before "days.3".
    EXPECT_EQ(stored(), (std::vector<std::string>{"days.10", "days.3", "dictations.1"}))
        << "sorted, no duplicates";
    EXPECT_EQ(Seen::load(defaults), (std::set<std::string>{"days.10", "days.3", "dictations.1"}));
    // Clearing leaves an empty list in place instead of removing the key, so that it does not
    // count as missing.
    Seen::clear(defaults);
    EXPECT_EQ(stored(), std::vector<std::string>{});
    EXPECT_EQ(Seen::load(defaults), std::set<std::string>{});
}

TEST_F(StatsAchievementSeenTest, TheHighestStepIsAnnouncedWithDictationsBeforeWordsBeforeDays) {
    // Only the ladder and the target matter to the choice, so the other fields are left empty.
    auto step = [](Ladder ladder, std::int64_t target) { return StatsAchievement{ladder, target, 0, {}}; };
    struct Case {
        std::vector<StatsAchievement> unseen;
        std::optional<std::string> announced;
    };
    // Steps are compared by their place on their ladder, not by target: words.1000 and
    // dictations.10 are both second, so dictations win, while days.30 stands higher and beats
    // them. Pairs given in both orders show that the order of the input does not decide.
    for (const Case& c : {
             Case{{}, std::nullopt},
             Case{{step(Ladder::words, 1000), step(Ladder::dictations, 10)}, "dictations.10"},
             Case{{step(Ladder::dictations, 10), step(Ladder::words, 1000)}, "dictations.10"},
             Case{{step(Ladder::dictations, 10), step(Ladder::days, 30)}, "days.30"},
             Case{{step(Ladder::words, 100), step(Ladder::days, 3)}, "words.100"},
             Case{{step(Ladder::days, 3), step(Ladder::words, 100)}, "words.100"},
             Case{{step(Ladder::words, 100), step(Ladder::dictations, 10)}, "dictations.10"},
             Case{{step(Ladder::days, 3), step(Ladder::days, 3)}, "days.3"},
         }) {
        auto announced = Seen::announcement(c.unseen);
        EXPECT_EQ(announced ? std::optional(announced->id()) : std::nullopt, c.announced);
    }
    EXPECT_EQ(Seen::latestMonth({}), std::nullopt);
    // The latest month is found by date, as May stands in the middle here.
    EXPECT_EQ(Seen::latestMonth({monthOf(2025, 2), monthOf(2025, 5), monthOf(2025, 1)}), monthOf(2025, 5));
}

TEST_F(StatsAchievementSeenTest, TheCheckOnTheCurrentMonthAnnouncesOnceAndMarksAllSeen) {
    // Totals run over the months: 60 + 50 words pass 100 and 9 + 1 dictations reach 10, but two
    // active days fall short of 3.
    StatsAchievements::Months months{{monthOf(2025, 2), dictated(60, 9, {1})},
                                     {monthOf(2025, 3), dictated(50, 1, {2})}};
    Seen::save({"dictations.1"}, defaults);
    EXPECT_TRUE(Seen::hasUnseen(months, monthOf(2025, 3), defaults));

    EXPECT_EQ(Seen::check(model(months, monthOf(2025, 2)), defaults, true), Seen::PageCheck{})
        << "a past month changes nothing";
    EXPECT_EQ(stored(), std::vector<std::string>{"dictations.1"});

    Seen::PageCheck first = Seen::check(model(months, monthOf(2025, 3)), defaults, true);
    ASSERT_TRUE(first.congrats);
    EXPECT_EQ(first.congrats->id(), "dictations.10") << "words.100 is step 1, dictations.10 step 2";
    EXPECT_TRUE(first.clearsFlag);
    // words.100 is marked seen along with the step announced, so it gets no banner later.
    EXPECT_EQ(stored(), (std::vector<std::string>{"dictations.1", "dictations.10", "words.100"}));
    EXPECT_FALSE(Seen::hasUnseen(months, monthOf(2025, 3), defaults));
    EXPECT_EQ(Seen::check(model(months, monthOf(2025, 3)), defaults, true), Seen::PageCheck{})
        << "shown once";

    // The reference board takes the latest month whatever month is shown.
    StatsAchievements::Months later = months;
    // Two more active days make four in all, although the same day numbers occur in earlier
    // months.
    later.push_back({monthOf(2025, 4), dictated(0, 0, {1, 2})});
    EXPECT_TRUE(Seen::hasUnseen(later, monthOf(2025, 2), defaults)) << "days.3 reached in April";
}

TEST_F(StatsAchievementSeenTest, AMissingListIsSeededWithoutABannerAndNeverRaisesTheFlag) {
    StatsAchievements::Months months{{monthOf(2025, 3), dictated(150, 2, {2})}};
    // A string where an array belongs counts as a missing list.
    ASSERT_TRUE(defaults.set(Seen::key, "dictations.1"));
    EXPECT_FALSE(Seen::hasUnseen(months, monthOf(2025, 3), defaults));
    // The flag is cleared even when nothing may be stored.
    EXPECT_EQ(Seen::check(model(months, monthOf(2025, 3)), defaults, false),
              (Seen::PageCheck{std::nullopt, true}));
    EXPECT_EQ(Seen::load(defaults), std::nullopt) << "outside the app's bundle nothing is seeded";
    // With storing allowed, 150 words and 2 dictations are marked seen at once and no
    // congratulation comes back.
    EXPECT_EQ(Seen::check(model(months, monthOf(2025, 3)), defaults, true),
              (Seen::PageCheck{std::nullopt, true}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"dictations.1", "words.100"}));

    Seen::seedIfMissing(months, defaults, noon(2025, 3, 16));
    EXPECT_EQ(stored(), (std::vector<std::string>{"dictations.1", "words.100"})) << "an existing list stays";
    // Only with the key gone does seeding act again. Twelve days reach days.3 and days.10, and a
    // month before the current one counts too.
    ASSERT_TRUE(defaults.remove(Seen::key));
    Seen::seedIfMissing({{monthOf(2025, 1), dictated(2000, 40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}},
                        defaults, noon(2025, 3, 16));
    EXPECT_EQ(stored(), (std::vector<std::string>{"days.10", "days.3", "dictations.1", "dictations.10",
                                                  "words.100", "words.1000"}));
}

// The app as installed, launched again and again in one home.
class StatsAchievementSeenRunsTest : public testing::AppRunsTest {
protected:
    StatsAchievementSeenRunsTest() : AppRunsTest(true) {}
    static std::optional<std::vector<std::string>> stored() {
        // Looks the defaults up at each call, so no reference is held across a relaunch.
        return Defaults::standard().stringArray(StatsAchievementSeen::key);
    }
    static platform::Date at(int day) {
        // Counts whole days from the first, so at(2) is midnight at the start of 3 March. In UTC
        // each day has 86400 seconds.
        return *platform::Calendar("UTC").monthStart(2025, 3) + day * 86400.0;
    }
};

TEST_F(StatsAchievementSeenRunsTest, TheStoreSeedsAFreshInstallAndTheListOutlivesTheApp) {
    relaunch(at(2));
    platform::Environment::current().set("TZ", "UTC");
    // Asking for the store is enough to seed the list, here with nothing as there are no
    // statistics yet.
    MonthlyStatsStore::shared();
    EXPECT_EQ(stored(), std::vector<std::string>{}) << "a fresh install has seen nothing";
    MonthlyStats::recordDictation("one two three", 1.5, 1.0, 0.2);
    // Written out so that the next run finds a dictation. Seeding again would then put
    // "dictations.1" in the list, which the next check rules out.
    MonthlyStatsStore::shared().write();

    relaunch(at(3));
    platform::Environment::current().set("TZ", "UTC");
    MonthlyStatsStore::shared();
    EXPECT_EQ(stored(), std::vector<std::string>{}) << "an existing list is never seeded again";
    StatsAchievementSeen::save({"dictations.1"}, Defaults::standard());

    relaunch(at(4));
    EXPECT_EQ(stored(), std::vector<std::string>{"dictations.1"});
    // The list is emptied and not removed, since a missing one would be seeded without a banner.
    MonthlyStats::resetStatistics();
    EXPECT_EQ(stored(), std::vector<std::string>{}) << "deleting the statistics announces every step anew";
}

// The list saved while another program writes the settings file is held beside it, and the log says
// so, not that it was lost; a list whose last write failed says it is not saved, and why.
TEST_F(StatsAchievementSeenTest, TheLogTellsAHeldListFromOneNotSaved) {
    const auto file = platform::DefaultsStore::current().folder() / (defaults.domain() + ".json");
    // Puts a settings file on disk first, for the other program to take hold of.
    ASSERT_TRUE(defaults.set("earlier", 1));
    ASSERT_TRUE(defaults.flush());
    {
        testing::ForeignWriter writer;
        ASSERT_TRUE(writer.hold(file)); // the program empties the file and goes on writing
        (void)defaults.persistentDomain(defaults.domain());
        Seen::save({"dictations.1"}, defaults);
        EXPECT_EQ(
            logLinesStarting("stats: seen achievements"),
            std::vector<std::string>{"stats: seen achievements held beside the settings another program "
                                     "is writing, saved once that file settles"});
        ASSERT_TRUE(writer.writeHeld(R"({"earlier": 1})"));
        ASSERT_TRUE(writer.closeHeld());
    }
    // Lets the file rest well past the quiet time, so that the held list can be written by the
    // flush.
    clock.advance(4 * platform::SettledRead::quiet);
    ASSERT_TRUE(defaults.flush());
    {
        // The limit makes the flush fail, and ends with this block so that the last flush can
        // succeed.
        const testing::FileSizeLimit full(64);
        Seen::save({"dictations.1", "dictations.2"}, defaults);
        EXPECT_FALSE(defaults.flush());
    }
    Seen::save({"dictations.1", "dictations.2", "words.1"}, defaults); // told the last write failed
    const auto lines = logLinesStarting("stats: ⚠ ");
    // Just one warning: neither the held list nor the first save under the limit logged one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("stats: ⚠ seen achievements not saved - defaults domain "));
    ASSERT_TRUE(defaults.flush());
    // The failed write lost nothing, as the last save carries the whole list.
    EXPECT_EQ(Seen::load(defaults), (std::set<std::string>{"dictations.1", "dictations.2", "words.1"}));
}

} // namespace
} // namespace marlet
