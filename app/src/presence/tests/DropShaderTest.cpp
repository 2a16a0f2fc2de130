/*
 * Renders the drop with a software GPU and looks at the pixels, at the pace of the frames, and at
 * how long the GPU is held. A view is made for a window, put into a state and ticked by the
 * display link or by hand; submitted frames go through the compositor, and the last one shown can
 * be read back from the view's layer. At rest that frame is kept and shown again on a beat, which
 * lets the GPU be released in the meantime. Live counts of devices and contexts are shared by all
 * views, so a view left holding one would show up there.
 */
#include "presence/DropShader.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/gpu/Context.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/gpu/Renderer.hpp"
#include "presence/DropPresenceView.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <numbers>

namespace marlet {
namespace {

class DropShaderTest : public testing::AppTest {
protected:
    DropShaderTest() { useSoftwareGpu(); }
    std::shared_ptr<DropPresenceView> view(const DropRenderTransform& transform) {
        auto window = desktop.windows().create(
            {.frame = {{649, 855}, transform.canvasSize}, .level = platform::WindowLevel::statusBar});
        windows.push_back(window);
        auto made = DropPresenceView::make(transform.canvasSize);
        made->setWindow(window);
        // The transform is in place before the window comes forward and before a caller sets a
        // state, since setState already draws a first frame with it.
        made->renderTransform = transform;
        window->orderFrontRegardless();
        return made;
    }
    // The last frame the compositor showed, once the GPU finished.
    platform::gpu::PresentedFrame shown(const DropPresenceView& v) {
        // Running until idle lets pending GPU and compositor work finish. If nothing was shown,
        // the check fails and an empty frame is returned, so the caller can go on to its own size
        // checks.
        clock.runUntilIdle();
        EXPECT_TRUE(v.metal()->contents());
        return v.metal()->contents().value_or(platform::gpu::PresentedFrame{});
    }
    // Twenty ticks of 0.05 s bring the drop out, each drawing one frame.
    void comeOut(DropPresenceView& v) {
        // With the link paused the ticks below are the only ones. 0.05 s is the longest step a
        // tick counts in full, so 20 of them cover a whole second of motion with 20 frames to
        // render instead of 60.
        v.pause();
        for (int i = 0; i < 20; ++i) {
            clock.advance(0.05);
            v.advance();
        }
    }
    // Tallies of one frame's pixels. A pixel with zero alpha but some colour is not clear; it
    // counts as a premultiplied fault, as colour may not exceed alpha.
    struct Census {
        int premultipliedFaults = 0;
        int opaque = 0;
        int partial = 0;
        int clear = 0;
    };
    static Census census(const platform::gpu::PresentedFrame& frame) {
        Census c;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const auto [b, g, r, a] = frame.pixel(x, y);
                // For example, red 130 with alpha 128 is a fault, while red 128 with alpha 128 is
                // a half-covered pixel at full red.
                c.premultipliedFaults += (r > a || g > a || b > a) ? 1 : 0;
                c.opaque += a == 255 ? 1 : 0;
                c.partial += a > 0 && a < 255 ? 1 : 0;
                c.clear += (a == 0 && r == 0 && g == 0 && b == 0) ? 1 : 0;
            }
        }
        return c;
    }
    std::vector<std::shared_ptr<platform::Window>> windows;
};

TEST_F(DropShaderTest, TheNumbersAreWrittenIntoTheSourceAsDecimals) {
    EXPECT_NE(DropShader::source().find("const float PXR = 0.0182;"), std::string::npos);
    EXPECT_NE(DropShader::source().find("const float SCALE = 1.4423077;"), std::string::npos);
    // A whole number keeps a decimal point because 30 alone would be an integer literal in the
    // shader, where dividing two integers drops the fraction.
    EXPECT_EQ(DropShader::decimal(30), "30.0");
    EXPECT_EQ(DropShader::decimal(23.25), "23.25");
}

TEST_F(DropShaderTest, TheDropIsPremultipliedClearOutsideAndSoftAtItsSilhouette) {
    const struct {
        const char* name;
        DropRenderTransform transform;
        bool corner;
    } cases[] = {
        {"top", {{214, 127}, {107, 0}, {107, 0}, 0, 1}, false},
        {"bottom right", {{214, 127}, {107, 0}, {107, 127}, std::numbers::pi, -1}, true},
    };
    for (const auto& c : cases) {
        auto v = view(c.transform);
        if (c.corner) {
            v->configureCornerMotion(2);
        }
        v->setState(DropState::recording, false, false);
        comeOut(*v);
        const auto frame = shown(*v);
        // The size is asserted, not just expected, because the pixel reads below use fixed
        // positions that a smaller frame would not have.
        ASSERT_EQ(frame.width, 428) << c.name;
        ASSERT_EQ(frame.height, 254) << c.name;
        const auto counted = census(frame);
        EXPECT_EQ(counted.premultipliedFaults, 0) << c.name;
        EXPECT_GT(counted.opaque, 2000) << c.name << ": the drop is drawn";
        EXPECT_GT(counted.partial, 100) << c.name << ": its edge is anti-aliased";
        // More than half of the 428 * 254 = 108712 pixels, that is over 54356, must be empty.
        EXPECT_GT(counted.clear, 428 * 254 / 2) << c.name << ": around it nothing";
        // Rows count from the top. The top drop hangs from row 0, so row 250 is far from it; the
        // corner drop grows from the bottom and swaps the two rows. Column 214 is the middle of
        // 428.
        const int farRow = c.corner ? 2 : 250;
        EXPECT_EQ(frame.pixel(2, farRow), (std::array<std::uint8_t, 4>{0, 0, 0, 0})) << c.name;
        const int nearRow = c.corner ? 250 : 4;
        EXPECT_EQ(frame.pixel(214, nearRow)[3], 255) << c.name << ": the drop hangs from its edge";
        v->stop();
    }
}

TEST_F(DropShaderTest, FramesAreSubmittedWhileTheDropMovesThenTheViewRestsOnABeat) {
    // A small window: the pacing does not depend on the size, and its frames are quick.
    auto v = view({{24, 12}, {12, 0}, {12, 0}, 0, 1});
    v->setState(DropState::recording, false, false);
    clock.advance(0.5);
    EXPECT_GE(v->metal()->presentedFrames(), 29u) << "a frame each display frame";
    v->setState(DropState::idle, false, false);
    clock.advance(4);
    EXPECT_FALSE(v->isLinkRunning());
    const auto atRest = v->metal()->presentedFrames();
    clock.advance(3);
    EXPECT_EQ(v->metal()->presentedFrames(), atRest + 3) << "one frame a second";
    // Asserted so that reading the time from an empty value cannot happen.
    ASSERT_TRUE(v->lastSubmitted());
    const float restTime = v->lastSubmitted()->time;
    clock.advance(1);
    // An unchanged time shows that the beat did not submit a new frame, though the count of
    // presented frames went up.
    EXPECT_EQ(v->lastSubmitted()->time, restTime) << "the beat re-presents the same frame";
}

TEST_F(DropShaderTest, AtRestTheGpuIsLetGoAndTheNextMoveTakesItBack) {
    auto v = view({{24, 12}, {12, 0}, {12, 0}, 0, 1});
    v->setState(DropState::recording, false, false);
    comeOut(*v);
    v->setState(DropState::idle, false, false);
    // Steps of 0.1 s find the moment of rest closely, and the limit of 100 steps ends the loop
    // after 10 s if the link does not stop.
    for (int step = 0; step < 100 && v->isLinkRunning(); ++step) {
        clock.advance(0.1);
    }
    ASSERT_FALSE(v->isLinkRunning());
    const auto still = shown(*v);
    // The view may have come to rest up to 0.1 s before the loop noticed, so a margin of 0.2 s
    // still falls inside the linger time. The next 0.2 s reaches its end.
    clock.advance(DropPresenceView::gpuLinger - 0.2);
    EXPECT_TRUE(v->holdsGpu()) << "held a little after the last frame";
    clock.advance(0.2);
    EXPECT_FALSE(v->holdsGpu());
    // The view was the last user, so the device, the context and the renderer are all gone, not
    // merely dropped by this view.
    EXPECT_EQ(platform::gpu::Device::liveCount(), 0);
    EXPECT_EQ(platform::gpu::Context::liveCount(), 0);
    EXPECT_FALSE(platform::gpu::Renderer::isLoaded());
    const auto atRest = v->metal()->presentedFrames();
    clock.advance(2);
    // The beat goes on without a GPU, because the compositor is given the kept frame; its bytes
    // match those read before the release.
    EXPECT_EQ(v->metal()->presentedFrames(), atRest + 2) << "the kept frame, shown each beat";
    EXPECT_EQ(shown(*v).bgra, still.bgra);

    v->setState(DropState::recording, false, false);
    EXPECT_TRUE(v->holdsGpu()) << "the first frame of the move takes the GPU";
    clock.advance(0.5);
    EXPECT_TRUE(v->isLinkRunning());
    // Two beats were counted at rest, and half a second of motion adds about 30 frames, with one
    // to spare.
    EXPECT_GE(v->metal()->presentedFrames(), atRest + 2 + 29) << "a frame each display frame";
    EXPECT_NE(shown(*v).bgra, still.bgra) << "the drop comes out";
}

TEST_F(DropShaderTest, APausedViewLetsTheGpuGoToo) {
    auto v = view({{24, 12}, {12, 0}, {12, 0}, 0, 1});
    v->setState(DropState::recording, false, false);
    clock.advance(0.2);
    v->pause();
    clock.advance(DropPresenceView::gpuLinger - 0.1);
    EXPECT_TRUE(v->holdsGpu());
    v->start();
    // 0.2 s from here is 0.1 s past the deadline set by the first pause, so a release that start
    // had not called off would have happened by now.
    clock.advance(0.2);
    EXPECT_TRUE(v->holdsGpu()) << "a view that moves again keeps it";
    v->pause();
    clock.advance(DropPresenceView::gpuLinger + 0.1);
    EXPECT_FALSE(v->holdsGpu());
    EXPECT_EQ(platform::gpu::Context::liveCount(), 0);
}

TEST_F(DropShaderTest, AStalledCompositorResetsAfterTwoSecondsWithOneLine) {
    platform::gpu::GpuSwitches::current().compositorStopped = true;
    auto v = view({{214, 127}, {107, 0}, {107, 0}, 0, 1});
    v->setState(DropState::recording, false, false);
    clock.advance(1);
    // Frames are submitted but not shown, so the count climbs to two and the gate holds it there.
    EXPECT_EQ(v->inFlight(), 2);
    EXPECT_EQ(logCount("drop: compositor silent for 2 s - frame counter reset"), 0);
    // 2.5 s in total passes the two-second limit once. The reset starts a new wait that would end
    // after about 4 s, hence a single line.
    clock.advance(1.5);
    EXPECT_EQ(logCount("drop: compositor silent for 2 s - frame counter reset"), 1);
    v->stop();
}

TEST_F(DropShaderTest, AShaderThatFailsLeavesTheWindowsEmptyAndLogsOnce) {
    platform::gpu::GpuSwitches::current().failingShader = true;
    auto first = view({{214, 127}, {107, 0}, {107, 0}, 0, 1});
    // Two views run into the same failed build, and still one line is expected: the failure is
    // remembered for both and not reported by each.
    auto second = view({{214, 127}, {107, 0}, {107, 0}, 0, 1});
    first->setState(DropState::recording, false, false);
    second->setState(DropState::recording, false, false);
    clock.advance(1);
    EXPECT_FALSE(first->metal()->contents());
    EXPECT_EQ(
        logLinesStarting("drop: shader failed to build - "),
        std::vector<std::string>{
            "drop: shader failed to build - compilation failed: the shader compiler refused the source"});
}

} // namespace
} // namespace marlet
