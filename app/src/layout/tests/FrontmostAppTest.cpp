#include "accessibility/FocusSnapshot.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class FrontmostAppTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

TEST_F(FrontmostAppTest, TheCacheAnswersForHalfASecondThenItsStaleAnswerAsksForOneRefresh) {
    auto notes = launch("com.example.notes", "Notes");
    clock.runUntilIdle();
    EXPECT_EQ(switcher.frontmostApp().name, "Notes") << "an empty cache asks the workspace";
    clock.runUntilIdle();
    ASSERT_TRUE(switcher.focusedAppCache);
    EXPECT_EQ(switcher.cachedFrontmostAppName(), "Notes");

    auto mail = launch("com.example.mail", "Mail");
    clock.advance(0.49);
    EXPECT_EQ(switcher.frontmostApp().name, "Notes");
    EXPECT_FALSE(switcher.focusRefreshInFlight);
    clock.advance(0.01);
    EXPECT_EQ(switcher.cachedFrontmostAppName(), std::nullopt);
    EXPECT_EQ(switcher.frontmostApp().name, "Notes") << "the stale answer";
    EXPECT_TRUE(switcher.focusRefreshInFlight);
    EXPECT_EQ(switcher.frontmostApp().name, "Notes") << "no second refresh";
    clock.runUntilIdle();
    EXPECT_EQ(switcher.frontmostApp(), (LayoutSwitcher::FrontmostApp{"Mail", "com.example.mail"}));
    EXPECT_FALSE(switcher.focusRefreshInFlight);
}

TEST_F(FrontmostAppTest, AnAnswerReadAcrossAClickIsDropped) {
    launch("com.example.notes", "Notes");
    (void)switcher.frontmostApp();
    clock.runUntilIdle();
    clock.advance(0.5);
    (void)switcher.frontmostApp();
    const std::uint64_t generation = switcher.frontmostCacheGeneration;
    switcher.handleClick(false);
    EXPECT_GT(switcher.frontmostCacheGeneration, generation);
    EXPECT_FALSE(switcher.focusedAppCache);
    clock.runUntilIdle();
    ASSERT_TRUE(switcher.focusedAppCache) << "the empty cache asked again";
    EXPECT_EQ(switcher.focusedAppCache->name, "Notes");
}

// A reading taken before the click still names the application the person left: it is not kept,
// and the emptied cache asks again.
TEST_F(FrontmostAppTest, AReadingTakenBeforeAClickIsNotKept) {
    auto notes = launch("com.example.notes", "Notes");
    auto mail = launch("com.example.mail", "Mail");
    std::vector<std::int32_t> answers{notes->pid(), notes->pid(), mail->pid()};
    std::atomic<std::size_t> reads = 0; // read on the snapshot's queue
    struct ReaderRestore {
        ~ReaderRestore() { FocusSnapshot::shared().setReader(FocusSnapshot::readSystemFocus); }
    } restore;
    FocusSnapshot::shared().setReader([&] {
        FocusReading reading;
        reading.pid = answers[std::min<std::size_t>(reads++, answers.size() - 1)];
        return reading;
    });
    (void)switcher.frontmostApp();
    clock.runUntilIdle();
    ASSERT_EQ(switcher.cachedFrontmostAppName(), "Notes");
    clock.advance(0.5);
    (void)switcher.frontmostApp(); // the stale cache asks for one refresh
    ASSERT_TRUE(switcher.focusRefreshInFlight);
    switcher.handleClick(false);
    clock.runUntilIdle();
    EXPECT_EQ(reads, 3u);
    EXPECT_EQ(switcher.cachedFrontmostAppName(), "Mail");
}

TEST_F(FrontmostAppTest, OnlyTheRemoteDesktopClientsInFrontAreRemoteDesktops) {
    struct Case {
        std::string_view bundle;
        bool remote;
    };
    const Case cases[] = {
        {"com.apple.ScreenSharing", true},   {"com.microsoft.rdc.macos", true},
        {"com.teamviewer.TeamViewer", true}, {"com.microsoft.Word", false},
        {"com.apple.TextEdit", false},
    };
    for (const Case& c : cases) {
        launch(std::string(c.bundle), "App");
        EXPECT_EQ(switcher.frontmostIsRemoteDesktop(), c.remote) << c.bundle;
    }
}

TEST_F(FrontmostAppTest, TwoMissesInARowListTheApplication) {
    const std::string bundle = "com.example.notes";
    EXPECT_FALSE(switcher.noteDeliveryMiss(bundle, "Notes", false));
    switcher.resetDeliveryMisses(bundle); // a clean delivery between
    EXPECT_FALSE(switcher.noteDeliveryMiss(bundle, "Notes", false));
    EXPECT_FALSE(switcher.learnedUnreliableBundles.contains(bundle));

    EXPECT_TRUE(switcher.noteDeliveryMiss(bundle, "Notes", false));
    EXPECT_TRUE(switcher.learnedUnreliableBundles.contains(bundle));
    EXPECT_EQ(platform::Defaults::standard().stringArray(LayoutSwitcher::UNRELIABLE_APPS_KEY),
              std::vector<std::string>{bundle});
    EXPECT_FALSE(switcher.noteDeliveryMiss(bundle, "Notes", false)) << "listed once";

    EXPECT_FALSE(switcher.noteDeliveryMiss("com.example.mail", "Mail", true));
    EXPECT_FALSE(switcher.noteDeliveryMiss("com.example.mail", "Mail", true)) << "refused writes never list";
    EXPECT_FALSE(switcher.noteDeliveryMiss("com.apple.Spotlight", "Spotlight", false)) << "listed already";

    LayoutSwitcher relaunched;
    EXPECT_TRUE(relaunched.learnedUnreliableBundles.contains(bundle));
}

TEST_F(FrontmostAppTest, SpotlightAndLearnedApplicationsTakeDirectWrites) {
    launch("com.apple.Spotlight", "Spotlight");
    clock.runUntilIdle();
    EXPECT_TRUE(switcher.isFrontmostDeliveryUnreliable());
    launch("com.example.notes", "Notes");
    switcher.setFocusedAppCache(std::nullopt);
    clock.runUntilIdle();
    EXPECT_FALSE(switcher.isFrontmostDeliveryUnreliable());
    switcher.learnedUnreliableBundles.insert("com.example.notes");
    EXPECT_TRUE(switcher.isFrontmostDeliveryUnreliable());
}

} // namespace
} // namespace marlet
