/*
 * Tests how the panel asks whether the recogniser is ready and how long it believes the answer.
 * The fixture replaces the check with one that only stores the callback, so each test decides
 * when, in which order and whether a probe is answered. An answer counts only if it belongs to the
 * current opening, the selected model and a probe that has not been given up. The last test feeds
 * in a download from the settings window instead.
 */
#include "dictation/ModelChoice.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/SettingsWindowOpener.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

class QuickPanelReadinessProbeTest : public testing::AppTest {
protected:
    QuickPanelReadinessProbeTest() {
        // Nothing is answered here. The size of asked is the number of probes so far, and an index
        // into it picks out one of them, even one that is out of date.
        controller.readinessCheck = [this](std::function<void(bool)> answer) {
            asked.push_back(std::move(answer));
        };
        other = launch("com.example.editor", "Editor");
        clock.runUntilIdle();
    }

    // With the pointer on the panel (the strip, 37 points high under the top edge), which so stays open.
    void open() {
        // The pointer is in place before the click, so the panel opens underneath it and is not
        // closed for the pointer being away while the clock advances.
        desktop.inputEvents().moveMouse(desktop.screens().flipped({1215, 960}));
        controller.statusItemClick(*desktop.screens().mainScreen(), {{1200, 950}, {30, 24}});
        clock.runUntilIdle();
    }
    // Callbacks stay in the list after use, and at() throws if the expected probe was never made.
    void answer(std::size_t probe, bool ready) {
        asked.at(probe)(ready);
        clock.runUntilIdle();
    }
    QuickPanelReadiness::Kind shown() { return controller.state().effectiveReadiness().kind(); }

    std::shared_ptr<platform::StandInApp> other;
    QuickPanelController controller;
    std::vector<std::function<void(bool)>> asked;
};

TEST_F(QuickPanelReadinessProbeTest, TheOpenAsksAtOnceAndThePingEveryThreeSeconds) {
    open();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_FALSE(controller.state().ready.get());
    answer(0, true);
    EXPECT_TRUE(controller.state().ready.get());
    const auto readyKind = shown();
    // 2.9 s is just short of the next ping; the 0.2 s below brings the total to 3.1 s.
    clock.advance(2.9);
    ASSERT_TRUE(controller.isOpen());
    EXPECT_EQ(asked.size(), 1U);
    clock.advance(0.2);
    EXPECT_EQ(asked.size(), 2U);
    EXPECT_EQ(shown(), readyKind) << "the answer is trusted while the next one is on its way";
    controller.close("other");
    clock.advance(10);
    EXPECT_EQ(asked.size(), 2U) << "a closed panel asks nothing";
}

TEST_F(QuickPanelReadinessProbeTest, AnAnswerIsTrustedForEightSecondsAcrossAReopen) {
    open();
    answer(0, true);
    const auto readyKind = shown();
    controller.close("other");
    // The reopening starts a probe that is left unanswered, so what is shown rests on the first
    // answer alone: 7.9 s old here, 8.1 s old after the next step.
    clock.advance(7.9);
    open();
    EXPECT_EQ(shown(), readyKind);
    controller.close("other");
    clock.advance(0.2);
    open();
    EXPECT_NE(shown(), readyKind) << "older than 8 s, the recogniser counts as not answering yet";
}

TEST_F(QuickPanelReadinessProbeTest, AnAnswerAfterACloseAndReopenIsDropped) {
    open();
    controller.close("other");
    open();
    ASSERT_EQ(asked.size(), 2U);
    // The first opening's callback arrives while the second opening's probe is pending; it must
    // neither set the flag nor use up that probe.
    answer(0, true);
    EXPECT_FALSE(controller.state().ready.get());
    answer(1, true);
    EXPECT_TRUE(controller.state().ready.get());
}

TEST_F(QuickPanelReadinessProbeTest, AnAnswerForAModelNoLongerSelectedIsDropped) {
    open();
    // The model changes between the question and its answer, so the answer speaks of a model that
    // is no longer in use.
    ModelChoice::storeSelectedID("whisper-small");
    answer(0, true);
    EXPECT_FALSE(controller.state().ready.get());
}

TEST_F(QuickPanelReadinessProbeTest, AProbeThatNeverAnswersIsReplacedAfterFiveSeconds) {
    open();
    // The three-second ping has passed, but the first probe is still open and holds back a second
    // one. At 6.05 s in total it is beyond its five seconds and has been replaced.
    clock.advance(3.05);
    EXPECT_EQ(asked.size(), 1U) << "one question at a time";
    clock.advance(3);
    ASSERT_EQ(asked.size(), 2U);
    answer(0, true);
    EXPECT_FALSE(controller.state().ready.get()) << "the given-up probe's answer";
    answer(1, true);
    EXPECT_TRUE(controller.state().ready.get());
}

TEST_F(QuickPanelReadinessProbeTest, ADownloadTheSettingsWindowShowsIsTheLine) {
    desktop.permissions().setAccessibilityTrusted(true);
    SettingsWindowOpener::Downloads settings{.progressShown = true, .modelsEnabled = false, .progress = 0.4};
    // The callback reads the local by reference, so changing settings later in the test is seen on
    // the next read.
    SettingsWindowOpener::shared().downloads = [&settings] { return settings; };
    open();
    const auto shownNow = controller.state().effectiveReadiness();
    EXPECT_EQ(shownNow.kind(), QuickPanelReadiness::Kind::downloading);
    // The fraction 0.4 is shown as 40 percent.
    EXPECT_EQ(shownNow.percent(), 40);
    // A finished download is not shown as 100 percent but as verifying, once the three-second ping
    // has passed.
    settings.progress = 1;
    clock.advance(3.05);
    EXPECT_EQ(shown(), QuickPanelReadiness::Kind::verifying) << "the next pass reads it again";
}

} // namespace
} // namespace marlet
