/*
 * Checks the log and statistics controls of the settings page, both in the window's model and in
 * the Log and MonthlyStats owners behind it. The constructor reloads the state, so the model
 * starts from the stored settings. Each test then calls the controller directly. Deleting
 * statistics asks in a modal dialog, so the answer has to be lined up before the call.
 */
#include "common/Log.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/ui/Hosting.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "stats/MonthlyStats.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

class PrefsWindowPrivacyTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowPrivacyTest() { controller->reloadState(); }
    PrefsState& model() { return controller->state(); }
    // Call this before the action that asks, because the dialog runs inside that action. The id is
    // copied into the lambda, which runs after this function has returned.
    void answerNext(std::string id) {
        desktop.application().whenNextModalRuns([this, id] {
            auto key = desktop.windows().keyWindow();
            ASSERT_NE(key, nullptr);
            click(*platform::ui::Hosting::current().hostOf(*key), "marlet-dialog-" + id);
        });
    }
    // Reads the owner's own record for the month, so a deletion is checked at its source and not
    // through the page.
    static std::int64_t quickActionsIn(platform::Date month) {
        return MonthlyStats::snapshot(month).record.quickActions;
    }
};

TEST_F(PrefsWindowPrivacyTest, TheLogCarriesRecognisedTextOnlyWhileSwitchedOn) {
    // The toggle only flips the setting, so the checks below hold only from a start with it off.
    ASSERT_FALSE(model().logTextOn.get());
    controller->toggleLogUserText();
    EXPECT_TRUE(model().logTextOn.get());
    EXPECT_EQ(logLines().back(), "log: recognized text IS WRITTEN (turned on by the person in Settings)");
    // The same words are passed while the switch is on and again after it is off; only the first
    // result may contain them.
    EXPECT_NE(Log::userText("call Anna").find("call Anna"), std::string::npos);
    controller->toggleLogUserText();
    EXPECT_FALSE(model().logTextOn.get());
    EXPECT_EQ(logLines().back(), "log: recognized text no longer written — size only");
    EXPECT_EQ(Log::userText("call Anna").find("call Anna"), std::string::npos);
}

TEST_F(PrefsWindowPrivacyTest, TheLogIsShownInItsFolder) {
    controller->revealLog();
    EXPECT_THAT(desktop.workspace().viewerRoots(),
                ::testing::ElementsAre(std::pair(Log::filePath(), Log::runtimeFilesDirectory())));
}

TEST_F(PrefsWindowPrivacyTest, StatisticsSwitchedOffAndOnRebuildThePageEachTime) {
    // The counter's starting value is read, not assumed. Each of the two toggles must raise it by
    // one, giving the + 2 below.
    const std::int64_t revision = model().statsRevision.get();
    controller->toggleStatsCollection();
    EXPECT_FALSE(model().statsCollectionOn.get());
    EXPECT_FALSE(MonthlyStats::isEnabled());
    controller->toggleStatsCollection();
    EXPECT_TRUE(model().statsCollectionOn.get());
    EXPECT_EQ(model().statsRevision.get(), revision + 2);
}

TEST_F(PrefsWindowPrivacyTest, StatisticsAreDeletedOnlyWhenConfirmedAndThePageGoesToNow) {
    (void)MonthlyStats::ensureTrackingStarted();
    // One recorded action gives the deletion something to remove; its count is read after the
    // queued work has run.
    MonthlyStats::recordQuickAction();
    clock.runUntilIdle();
    ASSERT_EQ(quickActionsIn(clock.now()), 1);
    // 62 days is the length of two 31-day months, so this falls in an earlier month whatever
    // today's date is.
    const platform::Date earlier = clock.now() - 62 * 86400;
    model().statsMonth.set(earlier);
    const std::int64_t revision = model().statsRevision.get();

    // The refused deletion comes first, while there is still something to keep: count, chosen
    // month and log must all stay as they were.
    answerNext("close"); // Escape's answer
    controller->deleteStats();
    EXPECT_EQ(quickActionsIn(clock.now()), 1);
    EXPECT_EQ(model().statsMonth.get(), earlier);
    EXPECT_EQ(logCount("stats: deleted from Settings"), 0);

    answerNext("delete");
    controller->deleteStats();
    EXPECT_EQ(quickActionsIn(clock.now()), 0);
    EXPECT_EQ(model().statsMonth.get(), clock.now());
    // The revision was read before both calls, so a rise of one also shows that the refused
    // deletion did not rebuild the page.
    EXPECT_EQ(model().statsRevision.get(), revision + 1);
    EXPECT_EQ(logCount("stats: deleted from Settings"), 1);
}

} // namespace
} // namespace marlet
