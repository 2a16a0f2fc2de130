/*
 * Checks where the drop's windows go on two screens and which of them reacts to a dictation, using
 * a simulated desktop and a manual clock. A test picks a placement or the status item, which
 * yields slots that pair a window with a view; it then sets states, moves the pointer or advances
 * the clock, and reads frames, view states and log lines back. Under a top or corner placement
 * slot 0 belongs to the built-in display and slot 1 to Studio. Timed effects, such as the return
 * to idle or a rebuild, show up once the clock has been advanced, so the order of calls matters.
 */
#include "presence/DropPresence.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputEvents.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "settings/OrbStyle.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Rect;
using platform::Screen;

class DropPresenceTest : public testing::AppTest {
protected:
    // Members are built before this body runs, so presence already exists when the style and the
    // screens are set. The tests count on it taking both up later, when a placement is applied.
    DropPresenceTest() {
        platform::gpu::GpuSwitches::current().noDevice = true;
        (void)platform::Defaults::standard().set(OrbStyle::key, "water");
        studio.displayID = 2;
        studio.localizedName = "Studio";
        // Studio starts at x = 1512, where the built-in display ends, and both share the bottom
        // edge y = 0. Its visible frame loses 1080 - 1055 = 25 points at the top.
        studio.frame = Rect{{1512, 0}, {1920, 1080}};
        studio.visibleFrame = Rect{{1512, 0}, {1920, 1055}};
        desktop.screens().setScreens({platform::Screens::builtInDisplay(), studio});
    }
    // Takes a point with y counted upwards, as in window frames, and flips it because input events
    // count y from the top. The clock then runs until idle so that a state set next sees the new
    // position.
    void pointAt(platform::Point frameCoordinates) {
        desktop.inputEvents().moveMouse(desktop.screens().flipped(frameCoordinates));
        clock.runUntilIdle();
    }
    std::vector<DropState> viewStates() const {
        std::vector<DropState> states;
        for (const auto& slot : presence.slots()) {
            states.push_back(slot.view->state());
        }
        return states;
    }

    Screen studio;
    DropPresence presence;
};

TEST_F(DropPresenceTest, TheLayoutScalesLowScreensAndSlidesCornerDropsInByDevicePixels) {
    namespace Layout = TopPresenceScreenLayout;
    // The heights probe both bounds and the slope between them: 810 gives 810 / 900 = 0.9, whereas
    // 600 stops at the floor of 0.72 and 1440 at the ceiling of 1.
    EXPECT_DOUBLE_EQ(Layout::visualScale(600), 0.72);
    EXPECT_DOUBLE_EQ(Layout::visualScale(810), 0.9);
    EXPECT_DOUBLE_EQ(Layout::visualScale(1440), 1);
    const Rect screen{{0, 0}, {1512, 982}};
    // Both distances are in device pixels and are divided by the backing scale: 94 out and 45 back
    // in leave 49 pixels beyond the edge. At scale 2 that is x = -24.5, at scale 1 it is 1512 + 49
    // = 1561.
    EXPECT_DOUBLE_EQ(Layout::cornerAnchor(DropPlacement::bottomLeft, screen, 2).x, -47 + 22.5);
    EXPECT_DOUBLE_EQ(Layout::cornerAnchor(DropPlacement::bottomRight, screen, 1).x, 1512 + 94 - 45);
    // The water window is centred on its anchor, so half its width of 214 is taken off. The light
    // window below sits flush in the corner instead: 1512 - 360 = 1152.
    EXPECT_EQ(Layout::cornerFrame(DropPlacement::bottomLeft, PresenceLook::water, screen, 2),
              (Rect{{-24.5 - 107, 0}, {214, 127}}));
    EXPECT_EQ(Layout::cornerFrame(DropPlacement::bottomRight, PresenceLook::light, screen, 2),
              (Rect{{1152, 0}, {360, 360}}));
    EXPECT_EQ(Layout::statusItemFrame(PresenceLook::light, {700, 950}, 0.8),
              (Rect{{420, 950 - 340 + 23.25 * 0.8}, {560, 340}}));
    EXPECT_EQ(Layout::cornerTransform(DropPlacement::bottomRight, PresenceLook::water).mirrorX, -1);
}

TEST_F(DropPresenceTest, EveryScreenGetsAWindowUnderItsBrowOrAtItsTopEdge) {
    presence.apply(DropPlacement::top);
    ASSERT_EQ(presence.slots().size(), 2u);
    // Centred at 756 - 107 = 649. The window top is 2 points above the lower edge of the 37-point
    // brow, and the source anchor of 2 makes up for that overlap.
    EXPECT_EQ(presence.slots()[0].win->frame(), (Rect{{649, 982 - 37 + 2 - 127}, {214, 127}}));
    EXPECT_EQ(presence.slots()[0].view->renderTransform.sourceAnchor.y, 2);
    // Without a brow the window reaches the top of the full frame, 1080, and not that of the
    // visible frame, 1055, so the anchor offset is 0.
    EXPECT_EQ(presence.slots()[1].win->frame(), (Rect{{1512 + 960 - 107, 1080 - 127}, {214, 127}}));
    EXPECT_EQ(presence.slots()[1].view->renderTransform.sourceAnchor.y, 0);
    EXPECT_EQ(logLinesStarting("drop: window"),
              (std::vector<std::string>{
                  "drop: window 214x127, drop under the brow 37 px, screen Built-in Retina Display, shown",
                  "drop: window 214x127, at the top edge, screen Studio, shown"}));
    EXPECT_TRUE(presence.slots()[0].win->isVisible()) << "at rest a visible menu bar keeps the strip";

    presence.apply(DropPlacement::bottomRight);
    EXPECT_TRUE(presence.slots()[1].view->cornerMotion());
    EXPECT_EQ(presence.slots()[1].place, "drop bottom right, slide-out 45 px");
    (void)platform::Defaults::standard().set(OrbStyle::key, "light");
    presence.apply(DropPlacement::bottomLeft);
    EXPECT_EQ(presence.slots()[0].view->solarEdgeSide(), 1);
    EXPECT_EQ(presence.slots()[0].place, "light from the left edge, bottom");
}

TEST_F(DropPresenceTest, TheSlotUnderThePointerAnimatesAndKeepsItsScreenWhileRecording) {
    presence.apply(DropPlacement::top);
    // x = 2000 lies between 1512 and 3432, so Studio's slot, index 1, becomes the live one when
    // recording starts.
    pointAt({2000, 500});
    presence.setState(DropState::recording, false, false);
    EXPECT_EQ(viewStates(), (std::vector<DropState>{DropState::idle, DropState::recording}));
    EXPECT_EQ(logLinesStarting("drop: expanding"),
              std::vector<std::string>{"drop: expanding at the top edge"});
    // The pointer is now on the built-in display, but the choice made at the start of the
    // dictation holds through a repeated state and through recognition.
    pointAt({700, 500});
    presence.setState(DropState::recording, false, false);
    presence.setState(DropState::recognizing, false, false);
    EXPECT_EQ(viewStates(), (std::vector<DropState>{DropState::idle, DropState::recognizing}));

    presence.setState(DropState::succeeded, false, false);
    // These two steps bracket the automatic return: a success still stands after 1.61 s and is
    // over by 1.63 s.
    clock.advance(1.61);
    EXPECT_EQ(presence.state(), DropState::succeeded);
    clock.advance(0.02);
    EXPECT_EQ(presence.state(), DropState::idle);
    EXPECT_EQ(viewStates(), (std::vector<DropState>{DropState::idle, DropState::idle}));

    presence.setState(DropState::succeeded, false, false);
    // The two advances add up to 2 s, past the moment when the success would have fallen back to
    // idle, so a return timer left running would show here.
    clock.advance(1);
    presence.setState(DropState::recording, false, false);
    clock.advance(1);
    EXPECT_EQ(presence.state(), DropState::recording) << "a new state cancels the return";
    EXPECT_EQ(presence.liveIndex(), 0u) << "pointed at anew after idle";
}

TEST_F(DropPresenceTest, AMeetingsParticlesNeverTakeThePresenceFromADictation) {
    // State carries over from row to row, so the order matters. A particle-only recording is taken
    // up from idle and can be replaced by a dictation, but a particle-only change during a
    // dictation is ignored, be it idle or recording. A plain idle ends either kind.
    const struct {
        DropState state;
        bool particleOnly;
        DropState expected;
    } steps[] = {
        {DropState::recording, true, DropState::recording},
        {DropState::idle, false, DropState::idle},
        {DropState::recording, false, DropState::recording},
        {DropState::idle, true, DropState::recording},
        {DropState::recognizing, false, DropState::recognizing},
        {DropState::recording, true, DropState::recognizing},
        {DropState::idle, false, DropState::idle},
        {DropState::recording, true, DropState::recording},
    };
    for (const auto& step : steps) {
        presence.setState(step.state, step.particleOnly, false);
        EXPECT_EQ(presence.state(), step.expected);
    }
}

TEST_F(DropPresenceTest, UnderTheStatusItemTheDropShowsOnlyWhileNotIdleAndFollowsTheItem) {
    platform::Point under{900, 950};
    // The provider reads the local point by reference, so changing it later moves the icon. No
    // state or placement call follows that change: the periodic check alone has to notice it
    // within 0.4 s.
    presence.setStatusItemAnchorProvider([&] {
        return std::optional(StatusItemPresenceAnchor{platform::Screens::builtInDisplay(), under});
    });
    presence.observe();
    presence.useStatusItem();
    EXPECT_TRUE(presence.slots().empty());
    presence.setState(DropState::recording, false, false);
    ASSERT_EQ(presence.slots().size(), 1u);
    EXPECT_EQ(presence.slots()[0].place, "below the menu-bar icon");
    EXPECT_TRUE(presence.slots()[0].win->isVisible());
    under = {1000, 950};
    clock.advance(0.4);
    ASSERT_EQ(presence.slots().size(), 1u);
    EXPECT_EQ(presence.slots()[0].win->frame().origin, (platform::Point{1000 - 107, 950 - 127}));
    presence.setState(DropState::idle, false, false);
    EXPECT_TRUE(presence.slots().empty());
}

TEST_F(DropPresenceTest, AFullScreenWindowHidesTheRestingDropOnItsScreen) {
    presence.observe();
    presence.apply(DropPlacement::top);
    auto player = launch("com.example.Player", "Player");
    // Here y counts down from the top of the built-in display. Studio is 1080 high against 982, so
    // its top lies at 982 - 1080 = -98, and the window covers exactly that screen.
    player->addWindow("full screen", Rect{{1512, -98}, {1920, 1080}}); // window-server coordinates
    clock.advance(1);
    EXPECT_TRUE(presence.slots()[0].win->isVisible());
    EXPECT_FALSE(presence.slots()[1].win->isVisible());
    pointAt({2000, 500});
    presence.setState(DropState::recording, false, false);
    EXPECT_TRUE(presence.slots()[1].win->isVisible()) << "a dictation shows it all the same";
}

TEST_F(DropPresenceTest, ABurstOfUnchangedScreenNotificationsGivesOneRebuild) {
    presence.observe();
    presence.apply(DropPlacement::top);
    for (int i = 0; i < 5; ++i) {
        desktop.screens().postParametersChanged();
    }
    clock.advance(1.5);
    EXPECT_EQ(logLinesStarting("presence: "),
              std::vector<std::string>{"presence: 5 screen-parameter notifications with unchanged geometry - "
                                       "one rebuild after they stopped"});
    // Two lines come from apply and two from the single rebuild. A rebuild for each of the five
    // notifications would give 2 + 5 * 2 = 12.
    EXPECT_EQ(logLinesStarting("drop: window").size(), 4u) << "one rebuild of the two windows";
}

} // namespace
} // namespace marlet
