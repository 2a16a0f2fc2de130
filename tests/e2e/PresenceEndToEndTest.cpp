// The drop presence through one dictation: the app launched in this process with its real
// recognition worker, the top drop in the water design on two screens, the pointer on the first.
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/Context.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/gpu/Renderer.hpp"
#include "presence/DropPresence.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace marlet;

namespace {

// Runs whole dictations through the desk and checks that a slot's state, animation frames and GPU
// use follow them and then die down. SetUp fixes the screens, pointer and style before any slot is
// read, then lets the queued work finish. During a dictation the tests sample the slots from the
// callback given to `dictate`. Afterwards they move the manual clock themselves, so each timeout
// is crossed at a known moment.
class PresenceEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
        platform::Screen studio;
        studio.displayID = 2;
        studio.localizedName = "Studio";
        studio.frame = {{1512, 0}, {1920, 1080}};
        studio.visibleFrame = {{1512, 0}, {1920, 1055}};
        desk.desktop.screens().setScreens({platform::Screens::builtInDisplay(), studio});
        // x = 700 is left of the second screen, which begins at 1512, so slot 0 is the one
        // expected to react.
        desk.desktop.inputEvents().moveMouse(desk.desktop.screens().flipped({700, 500}));
        ASSERT_TRUE(platform::Defaults::standard().set(OrbStyle::key, "water"));
        PresenceStyles::select(PresenceStyle::drop);
        desk.clockPtr->runUntilIdle();
    }
    static DropPresence& drop() { return DropPresence::shared(); }
    static bool holdsNoGpu() {
        // The counts are process-wide, so a device or context left alive by either slot fails the
        // check, as does a renderer still loaded.
        return platform::gpu::Device::liveCount() == 0 && platform::gpu::Context::liveCount() == 0 &&
               !platform::gpu::Renderer::isLoaded();
    }
    DropState slotState(std::size_t index) const { return drop().slots().at(index).view->state(); }

    marlet::testing::DictationDesk desk{marlet::testing::DictationDesk::Gpu::software};
};

TEST_F(PresenceEndToEndTest, TheSlotUnderThePointerFollowsTheDictationAndRestsAfterwards) {
    ASSERT_EQ(drop().slots().size(), 2u);
    std::vector<DropState> seen;
    std::vector<DropState> second;
    const auto framesBefore = drop().slots()[0].view->metal()->presentedFrames();
    float loudest = 0;
    ASSERT_TRUE(desk.dictate("hello there", "rightcmd", [&] {
        seen.push_back(slotState(0));
        second.push_back(slotState(1));
        loudest = std::max(loudest, drop().slots()[0].view->levelFast());
    }));
    // One more sample after `dictate` returns, so `seen.back()` is the state once the dictation
    // has ended, whatever the last callback saw.
    seen.push_back(slotState(0));
    second.push_back(slotState(1));
    EXPECT_EQ(seen.front(), DropState::recording);
    EXPECT_EQ(seen.back(), DropState::succeeded);
    EXPECT_GT(loudest, 0.03f) << "the voice reaches the drop";
    EXPECT_GT(drop().slots()[0].view->metal()->presentedFrames(), framesBefore + 10)
        << "frames while the drop moves";
    // Stops 0.05 s short of the success time, then steps 0.1 s to land 0.05 s past it, which pins
    // the change to idle from both sides.
    desk.clockPtr->advance(DropPresence::successDuration - 0.05);
    EXPECT_EQ(slotState(0), DropState::succeeded);
    desk.clockPtr->advance(0.1);
    EXPECT_EQ(slotState(0), DropState::idle);
    desk.clockPtr->advance(4);
    EXPECT_FALSE(drop().slots()[0].view->isLinkRunning()) << "the link rests";
    // `all_of` also holds for an empty list, but the sample taken after the dictation guarantees
    // at least one entry.
    EXPECT_TRUE(std::ranges::all_of(second, [](DropState s) { return s == DropState::idle; }))
        << "the second screen's slot stays idle";
}

TEST_F(PresenceEndToEndTest, AnAppAtRestHoldsNoGpuAndADictationBringsTheDropsAnimationBack) {
    ASSERT_FALSE(drop().slots().empty());
    const auto& view = drop().slots()[0].view;
    desk.clockPtr->advance(10);
    EXPECT_FALSE(view->isLinkRunning());
    EXPECT_TRUE(holdsNoGpu()) << "the launch's frames are shown, and the GPU let go";

    const auto framesBefore = view->metal()->presentedFrames();
    bool animated = false;
    ASSERT_TRUE(desk.dictate("hello", "rightcmd", [&] {
        // Each call overwrites the flag, so the last sample decides: the link, the GPU and an
        // emergence above half must hold together at that moment.
        animated = view->isLinkRunning() && view->holdsGpu() && view->emergence() > 0.5f;
    }));
    EXPECT_TRUE(animated) << "the drop comes out while the key is held";
    EXPECT_GT(view->metal()->presentedFrames(), framesBefore + 10);

    // Covers the waits in turn: the success state, 4 s for the link to stop, then the time the
    // view keeps the GPU.
    desk.clockPtr->advance(DropPresence::successDuration + 4 + DropPresenceView::gpuLinger);
    EXPECT_FALSE(view->isLinkRunning());
    EXPECT_TRUE(holdsNoGpu()) << "and let go again after the dictation";
}

} // namespace
