#include "accessibility/FocusSnapshot.hpp"
#include "layout/LayoutFrontmostApp.hpp"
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
    LayoutFrontmostApp frontmost;
};

TEST_F(FrontmostAppTest, TheCacheAnswersForHalfASecondThenItsStaleAnswerAsksForOneRefresh) {
    auto notes = launch("com.example.notes", "Notes");
    clock.runUntilIdle();
    EXPECT_EQ(frontmost.frontmostApp().name, "Notes") << "an empty cache asks the workspace";
    clock.runUntilIdle();
    ASSERT_TRUE(frontmost.focusedAppCache());
    EXPECT_EQ(frontmost.cachedFrontmostAppName(), "Notes");

    auto mail = launch("com.example.mail", "Mail");
    clock.advance(0.49);
    EXPECT_EQ(frontmost.frontmostApp().name, "Notes");
    EXPECT_FALSE(frontmost.refreshInFlight());
    clock.advance(0.01);
    EXPECT_EQ(frontmost.cachedFrontmostAppName(), std::nullopt);
    EXPECT_EQ(frontmost.frontmostApp().name, "Notes") << "the stale answer";
    EXPECT_TRUE(frontmost.refreshInFlight());
    EXPECT_EQ(frontmost.frontmostApp().name, "Notes") << "no second refresh";
    clock.runUntilIdle();
    EXPECT_EQ(frontmost.frontmostApp(), (LayoutFrontmostApp::FrontmostApp{"Mail", "com.example.mail"}));
    EXPECT_FALSE(frontmost.refreshInFlight());
}

TEST_F(FrontmostAppTest, AnAnswerReadAcrossAClickIsDropped) {
    LayoutSwitcher switcher;
    launch("com.example.notes", "Notes");
    (void)switcher.frontmost().frontmostApp();
    clock.runUntilIdle();
    clock.advance(0.5);
    (void)switcher.frontmost().frontmostApp();
    const std::uint64_t generation = switcher.frontmost().cacheGeneration();
    switcher.handleClick(false);
    EXPECT_GT(switcher.frontmost().cacheGeneration(), generation);
    EXPECT_FALSE(switcher.frontmost().focusedAppCache());
    clock.runUntilIdle();
    ASSERT_TRUE(switcher.frontmost().focusedAppCache()) << "the empty cache asked again";
    EXPECT_EQ(switcher.frontmost().focusedAppCache()->name, "Notes");
}

// A reading taken before the click still names the application the person left: it is not kept,
// and the emptied cache asks again.
TEST_F(FrontmostAppTest, AReadingTakenBeforeAClickIsNotKept) {
    LayoutSwitcher switcher;
    const LayoutFrontmostApp& frontmost = switcher.frontmost();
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
    (void)frontmost.frontmostApp();
    clock.runUntilIdle();
    ASSERT_EQ(frontmost.cachedFrontmostAppName(), "Notes");
    clock.advance(0.5);
    (void)frontmost.frontmostApp(); // the stale cache asks for one refresh
    ASSERT_TRUE(frontmost.refreshInFlight());
    switcher.handleClick(false);
    clock.runUntilIdle();
    EXPECT_EQ(reads, 3u);
    EXPECT_EQ(frontmost.cachedFrontmostAppName(), "Mail");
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
        EXPECT_EQ(frontmost.frontmostIsRemoteDesktop(), c.remote) << c.bundle;
    }
}

TEST_F(FrontmostAppTest, TwoMissesInARowListTheApplication) {
    const std::string bundle = "com.example.notes";
    EXPECT_FALSE(frontmost.noteDeliveryMiss(bundle, "Notes", false));
    frontmost.resetDeliveryMisses(bundle); // a clean delivery between
    EXPECT_FALSE(frontmost.noteDeliveryMiss(bundle, "Notes", false));
    EXPECT_FALSE(frontmost.learnedUnreliableBundles().contains(bundle));

    EXPECT_TRUE(frontmost.noteDeliveryMiss(bundle, "Notes", false));
    EXPECT_TRUE(frontmost.learnedUnreliableBundles().contains(bundle));
    EXPECT_EQ(platform::Defaults::standard().stringArray(LayoutFrontmostApp::UNRELIABLE_APPS_KEY),
              std::vector<std::string>{bundle});
    EXPECT_FALSE(frontmost.noteDeliveryMiss(bundle, "Notes", false)) << "listed once";

    EXPECT_FALSE(frontmost.noteDeliveryMiss("com.example.mail", "Mail", true));
    EXPECT_FALSE(frontmost.noteDeliveryMiss("com.example.mail", "Mail", true)) << "refused writes never list";
    EXPECT_FALSE(frontmost.noteDeliveryMiss("com.apple.Spotlight", "Spotlight", false)) << "listed already";

    LayoutFrontmostApp relaunched;
    EXPECT_TRUE(relaunched.learnedUnreliableBundles().contains(bundle));
}

TEST_F(FrontmostAppTest, SpotlightAndLearnedApplicationsTakeDirectWrites) {
    launch("com.apple.Spotlight", "Spotlight");
    clock.runUntilIdle();
    EXPECT_TRUE(frontmost.isFrontmostDeliveryUnreliable());
    launch("com.example.notes", "Notes");
    frontmost.setFocusedAppCache(std::nullopt);
    clock.runUntilIdle();
    EXPECT_FALSE(frontmost.isFrontmostDeliveryUnreliable());
    frontmost.learnUnreliableBundle("com.example.notes");
    EXPECT_TRUE(frontmost.isFrontmostDeliveryUnreliable());
}

} // namespace
} // namespace marlet
