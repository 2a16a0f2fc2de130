#include "screenreply/ScreenReplyActivity.hpp"

#include "platform/ui/HostingWindow.hpp"
#include "screenreply/ScreenReplyActivityView.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Owner = ScreenReplyActivity::Owner;

class ScreenReplyActivityTest : public testing::AppUiTest {
protected:
    int presented = 0;
    int dismissed = 0;
    bool generating = false;
    int screenReplyCancels = 0;
    int idles = 0;
    bool recording = false;
    std::optional<platform::Rect> cardFrame = platform::Rect{{1000, 16}, {300, 40}};
    std::function<void()> cardCancel;

    ScreenReplyActivity card{ScreenReplyActivity::Effects{
        .presenter =
            [this](ScreenReplyActivityState&, std::function<void()> cancel) {
                ++presented;
                cardCancel = std::move(cancel);
                return cardFrame;
            },
        .dismisser = [this] { ++dismissed; },
        .screenReplyGenerating = [this] { return generating; },
        .cancelScreenReply = [this] { ++screenReplyCancels; },
        .dictationRecording = [this] { return recording; },
        .showIdle = [this] { ++idles; },
    }};

    std::shared_ptr<platform::ui::HostingWindow> showCard() {
        return show(ScreenReplyActivityView{&card.state(), [this] { card.cancel(); }},
                    {{100, 100}, {300, 40}});
    }
};

TEST_F(ScreenReplyActivityTest, ANewerRequestTakesTheCardAndCancelsTheWaitingOneOnce) {
    int quickCancels = 0;
    const Owner quick = Owner::quickActionWait("A");
    card.begin(ScreenReplyActivityPhase::waiting, quick, InterfaceText::verbatim("Улучшить"),
               [&] { ++quickCancels; });
    EXPECT_EQ(card.state().title.get(), InterfaceText::verbatim("Улучшить"));
    EXPECT_TRUE(card.state().canCancel.get());
    clock.advance(1.5);
    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    EXPECT_EQ(quickCancels, 1);
    EXPECT_EQ(
        logCount("Screen reply activity: the card passes to a newer request; the waiting one is cancelled"),
        1);
    EXPECT_EQ(card.owner(), Owner::screenReply());
    EXPECT_EQ(card.state().title.get(), std::nullopt);
    EXPECT_FALSE(card.state().canCancel.get()) << "the quick action's cancel went with it";
    EXPECT_EQ(presented, 1) << "no second appearance";
    clock.advance(2);
    EXPECT_EQ(card.state().elapsed.get(), 3) << "the count goes on";

    card.begin(ScreenReplyActivityPhase::writing, Owner::screenReply());
    EXPECT_EQ(quickCancels, 1);
    EXPECT_EQ(card.state().phase.get(), ScreenReplyActivityPhase::writing);
    EXPECT_EQ(logCount("Screen reply activity: visible through request completion"), 1);
}

TEST_F(ScreenReplyActivityTest, OnlyTheHolderEndsTheCard) {
    const Owner quick = Owner::quickActionWait("A");
    card.begin(ScreenReplyActivityPhase::waiting, quick, InterfaceText::verbatim("Перевести"));
    for (const Owner& other : {Owner::screenReply(), Owner::quickActionWait("B")}) {
        card.end(other);
        EXPECT_TRUE(card.isActive());
    }
    EXPECT_EQ(dismissed, 0);

    card.relinquish(Owner::quickActionWait("B"));
    EXPECT_EQ(card.owner(), quick) << "a stranger cannot relinquish";
    card.relinquish(quick);
    EXPECT_FALSE(card.hasOwner());
    card.end(quick);
    EXPECT_TRUE(card.isActive()) << "a relinquished card waits for the next holder";

    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    EXPECT_EQ(
        logCount("Screen reply activity: the card passes to a newer request; the waiting one is cancelled"),
        0);
    EXPECT_EQ(card.state().title.get(), InterfaceText::verbatim("Перевести"))
        << "a begin without a title keeps the one shown";
    card.end(Owner::screenReply());
    EXPECT_FALSE(card.isActive());
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(card.state().title.get(), std::nullopt) << "the title goes with its card";
}

TEST_F(ScreenReplyActivityTest, TheElapsedSecondsShowFromThreeOn) {
    generating = true;
    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    auto host = showCard();
    struct Case {
        double at;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {0.5, std::nullopt}, {1.5, std::nullopt}, {2.5, std::nullopt}, {3.5, "3 с"}, {5.5, "5 с"}};
    double now = 0;
    for (const auto& c : cases) {
        clock.advance(c.at - now);
        now = c.at;
        host->layoutIfNeeded();
        for (const char* seconds : {"0 с", "1 с", "2 с"}) {
            EXPECT_EQ(host->findText(seconds), nullptr) << c.at;
        }
        if (c.text) {
            EXPECT_NE(host->findText(*c.text), nullptr) << c.at << "\n" << host->dump();
        }
    }
    EXPECT_NE(host->findText("ИИ готовит ответ"), nullptr);
    EXPECT_NE(host->find("activity-card-cancel"), nullptr) << "a generating screen reply can be cancelled";
}

TEST_F(ScreenReplyActivityTest, TheCancelButtonNeedsAHolderThatCanCancel) {
    card.begin(ScreenReplyActivityPhase::preparing, Owner::screenReply());
    auto host = showCard();
    EXPECT_EQ(host->find("activity-card-cancel"), nullptr);
    cardCancel();
    EXPECT_EQ(screenReplyCancels, 1) << "the card's own cancel still reaches the screen reply";
    EXPECT_EQ(idles, 1);

    recording = true;
    cardCancel();
    EXPECT_EQ(screenReplyCancels, 2);
    EXPECT_EQ(idles, 1) << "a running dictation keeps its indicators";

    card.end(Owner::screenReply());
    card.begin(ScreenReplyActivityPhase::waiting, Owner::quickActionWait("A"),
               InterfaceText::verbatim("Кратко"));
    cardCancel();
    EXPECT_EQ(screenReplyCancels, 2) << "a quick action without its own cancel cannot be cancelled";
}

TEST_F(ScreenReplyActivityTest, TheArrivalDotFliesOnceAndGoesWithItsCard) {
    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    auto dot = card.flight();
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->window().isVisible());
    clock.advance(0.1);
    card.end(Owner::screenReply());
    EXPECT_EQ(card.flight(), nullptr);
    EXPECT_FALSE(dot->window().isVisible());

    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    auto second = card.flight();
    ASSERT_NE(second, nullptr);
    clock.advance(0.25); // the first flight's late completion
    EXPECT_EQ(card.flight(), second);
    clock.advance(0.2);
    EXPECT_EQ(card.flight(), nullptr);
    EXPECT_EQ(second->window().frame().origin, (platform::Point{1014, 30}));
}

TEST_F(ScreenReplyActivityTest, ReducedMotionShowsAStillIconAndNoDot) {
    desktop.workspace().setReduceMotion(true);
    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    EXPECT_EQ(card.flight(), nullptr);
    auto host = showCard();
    EXPECT_NE(host->find("activity-card-still"), nullptr);
    desktop.workspace().setReduceMotion(false);
    clock.advance(1);
    host->layoutIfNeeded();
    EXPECT_NE(host->find("activity-card-spinner"), nullptr) << "the tick reads the setting again";
}

TEST_F(ScreenReplyActivityTest, ACardThatCannotBeShownStillCounts) {
    cardFrame.reset();
    card.begin(ScreenReplyActivityPhase::waiting, Owner::screenReply());
    EXPECT_TRUE(card.isActive());
    EXPECT_EQ(card.flight(), nullptr);
    clock.advance(4);
    EXPECT_EQ(card.state().elapsed.get(), 4);
    card.end(Owner::screenReply());
    EXPECT_FALSE(card.isActive());
}

} // namespace
} // namespace marlet
