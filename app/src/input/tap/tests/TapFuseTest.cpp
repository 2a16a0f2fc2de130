#include "input/tap/TapFuse.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using Reason = TapFuse::Reason;

namespace {

class TapFuseTest : public marlet::testing::AppTest {
protected:
    // Three disables within a second: one hang episode. The answer of the last.
    static bool burst(double at) {
        TapFuse::record(Reason::timeout, at);
        TapFuse::record(Reason::userInput, at + 0.5);
        return TapFuse::record(Reason::mainStall, at + 1);
    }
    // What the status menu's fuse row shows (none: hidden): the fuse's title as read when the fuse
    // last told of a change.
    std::optional<std::string> shown;
    platform::NotificationCenter::Token observer = platform::NotificationCenter::defaultCenter().observe(
        std::string(TapFuse::changedNotification),
        [this](const platform::Notification&) { shown = TapFuse::menuTitle(); });

    const std::string paused =
        "⚠ TYPING CORRECTIONS PAUSED 180 s: 3 hangs in 60 s. Event tap kept - dictation and "
        "hotkeys work, heavy layers skipped (episode ";
};

} // namespace

TEST_F(TapFuseTest, ThreeDisablesWithinSixtySecondsMakeAnEpisode) {
    EXPECT_TRUE(TapFuse::record(Reason::timeout, 0));
    EXPECT_TRUE(TapFuse::record(Reason::timeout, 30));
    EXPECT_TRUE(TapFuse::record(Reason::unreported, 61)) << "the first has left the window";
    EXPECT_EQ(logLinesStarting("input tap disabled"),
              (std::vector<std::string>{"input tap disabled: reason=timeout, count=1/3",
                                        "input tap disabled: reason=timeout, count=2/3",
                                        "input tap disabled: reason=unreported, count=2/3"}));
    EXPECT_FALSE(TapFuse::isCorrectionsPaused(61));

    EXPECT_TRUE(TapFuse::record(Reason::userInput, 90)) << "60 s exactly is still inside";
    EXPECT_EQ(logLines().back(), paused + "1/3)");
    EXPECT_TRUE(TapFuse::isCorrectionsPaused(90));
    EXPECT_TRUE(TapFuse::allowsTap(90)) << "the first episode keeps the tap";
    EXPECT_EQ(shown, "Правки при печати на паузе (диктовка работает): приложение подвешивало ввод");

    EXPECT_FALSE(TapFuse::isCorrectionsPaused(270));
    EXPECT_EQ(logLines().back(), "typing corrections back after pause - still watching");
    EXPECT_EQ(shown, std::nullopt);
}

TEST_F(TapFuseTest, DisablesWhileLockedOrJustAfterAWakeAreNotCounted) {
    TapFuse::noteScreenLock(true, 0);
    for (double at : {1, 2, 3, 4}) {
        EXPECT_TRUE(TapFuse::record(Reason::timeout, at));
    }
    TapFuse::noteScreenLock(false, 10);
    EXPECT_TRUE(burst(68)) << "59 s after the unlock";
    TapFuse::noteWake(200);
    EXPECT_TRUE(burst(258));
    const std::string excused = "input tap disabled: reason=timeout while the screen is locked or just after "
                                "wake/unlock - the system's, "
                                "not counted";
    EXPECT_EQ(logCount(excused), 3) << "once per lock change or wake";
    EXPECT_TRUE(logLinesStarting("input tap disabled: reason=mainStall").empty());
    EXPECT_TRUE(TapFuse::record(Reason::timeout, 260)) << "60 s after the wake counts again";
    EXPECT_EQ(logLines().back(), "input tap disabled: reason=timeout, count=1/3");
}

TEST_F(TapFuseTest, BurstsWhilePausedTakeTheTapAwayThenTheThirdForTenMinutes) {
    EXPECT_TRUE(burst(0));
    EXPECT_FALSE(burst(100)) << "a second episode while corrections are paused";
    EXPECT_EQ(logLines().back(),
              "⚠ EVENT TAP REMOVED FOR 180 s: hangs continued EVEN with corrections off, so they "
              "are not the cause. Dictation and hotkeys are also silent for this time (episode 2/3)");
    EXPECT_EQ(shown, "Перехват снят на несколько минут: не работают ни правки, ни диктовка");
    EXPECT_FALSE(TapFuse::isCorrectionsPaused(101));
    EXPECT_FALSE(TapFuse::allowsTap(280));
    EXPECT_FALSE(TapFuse::record(Reason::timeout, 280)) << "a disable during a rest counts nothing";
    EXPECT_TRUE(TapFuse::allowsTap(281));
    EXPECT_EQ(logLines().back(), "event tap back after pause - still watching");
    EXPECT_EQ(shown, std::nullopt);

    EXPECT_FALSE(burst(400)) << "a third episode within 15 minutes";
    EXPECT_EQ(
        logLines().back(),
        "⚠ EVENT TAP REMOVED FOR 10 MIN: 3 hang episodes in a row. Neither corrections nor hotkeys work - "
        "dictation included: it is read from the same event tap. The keyboard and mouse are yours, and the "
        "tap "
        "comes back by itself. Analysis: the «main thread stalled» lines above in this log");
    EXPECT_FALSE(TapFuse::allowsTap(1000.9));
    EXPECT_TRUE(TapFuse::allowsTap(1001));
    EXPECT_EQ(logLines().back(),
              "event tap back after a 10 min rest - one more hang episode and it rests again");
    EXPECT_FALSE(burst(1800)) << "one more episode within 15 minutes of the rest's end rests again";
    EXPECT_TRUE(logLines().back().starts_with("⚠ EVENT TAP REMOVED FOR 10 MIN: 3 hang episodes"));
}

TEST_F(TapFuseTest, APauseThatEndedAndLongCalmStartTheCountAgain) {
    EXPECT_TRUE(burst(0));
    EXPECT_TRUE(burst(200)) << "the pause was over: corrections pause again";
    EXPECT_EQ(logLines().back(), paused + "2/3)");
    EXPECT_EQ(logCount("typing corrections back after pause - still watching"), 1);

    EXPECT_TRUE(burst(200 + 16 * 60));
    auto lines = logLines();
    EXPECT_EQ(lines[lines.size() - 2], "input tap: 2 earlier hang episode(s) forgotten after 16 min of calm");
    EXPECT_EQ(lines.back(), paused + "1/3)");
}
