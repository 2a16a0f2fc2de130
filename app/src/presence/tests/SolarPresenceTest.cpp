/*
 * Tests the solar light from its emergence spring and uniforms up to the pixels that reach the
 * window. The fixture puts a view in a test window, drives it with a hand-moved clock and reads
 * back the last presented frame. State changes set targets, ticks move the view towards them and
 * draw, and the tests look at the uniforms or at chosen pixels afterwards. No real time passes, so
 * each tick has a known length.
 */
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "presence/DropPresenceView.hpp"
#include "presence/SolarPresenceMotion.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

class SolarPresenceTest : public testing::AppTest {
protected:
    SolarPresenceTest() { useSoftwareGpu(); }
    // A light window scaled down to a fifth, so that the whole field fits a quick frame.
    std::shared_ptr<DropPresenceView> lightView(platform::Size size, float edgeSide = 0) {
        auto window = desktop.windows().create(
            {.frame = {{600, 700}, size}, .level = platform::WindowLevel::statusBar});
        windows.push_back(window);
        auto view = DropPresenceView::make(size);
        view->setWindow(window);
        view->topVisualScale = 0.2;
        if (edgeSide == 0) {
            view->configureSolarTop();
        } else {
            view->configureSolarCorner(edgeSide > 0 ? DropPlacement::bottomLeft : DropPlacement::bottomRight);
        }
        window->orderFrontRegardless();
        return view;
    }
    // Pending work is run first so that the latest frame has arrived. With no frame at all the
    // expectation fails and an empty frame comes back, which lets the test go on without reading a
    // missing value.
    platform::gpu::PresentedFrame shown(const DropPresenceView& v) {
        clock.runUntilIdle();
        EXPECT_TRUE(v.metal()->contents());
        return v.metal()->contents().value_or(platform::gpu::PresentedFrame{});
    }
    // Ticks of 0.05 s, each drawing a frame.
    void run(DropPresenceView& v, int ticks) {
        // The view is paused so that its frames come from the loop below. The clock moves before
        // each advance, so the view sees 0.05 s pass: 12 ticks make 0.6 s and 40 make 2 s.
        v.pause();
        for (int i = 0; i < ticks; ++i) {
            clock.advance(0.05);
            v.advance();
        }
    }
    static int premultipliedFaults(const platform::gpu::PresentedFrame& frame) {
        int faults = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // Channels come in the order blue, green, red, alpha. With premultiplied alpha no
                // colour may exceed the alpha, so a red of 120 under an alpha of 100 is a fault.
                // An alpha above 210 counts as one too.
                const auto [b, g, r, a] = frame.pixel(x, y);
                faults += (r > a || g > a || b > a || a > 210) ? 1 : 0;
            }
        }
        return faults;
    }
    // Keeps the windows alive for the whole test and lets a test reach the one made last.
    std::vector<std::shared_ptr<platform::Window>> windows;
};

TEST_F(SolarPresenceTest, TheEmergenceSpringSettlesOnItsTargetsAndJumpsWithReduceMotion) {
    const struct {
        float value, velocity, target, dt;
        bool reduce;
        float value2, velocity2;
    } cases[] = {
        {0, 0, 1, 0.1f, false, 0.7396f, 7.396f},     // one step from rest
        {0.3f, 2, 1, 0.1f, true, 1, 0},              // reduce motion jumps
        {0.01f, -3, 0, 0.01f, false, 0, 0},          // crossing 0 towards 0 settles there
        {0.99f, 3, 1, 0.01f, false, 1, 0},           // crossing 1 towards 1 settles there
        {0.99f, 3, 0, 0.01f, false, 1, 1.7518f},     // past 1 towards 0: clamped, velocity kept
        {0.02f, -5, 1, 0.01f, false, 0, -3.415192f}, // below 0 towards 1: clamped, velocity kept
    };
    for (const auto& c : cases) {
        float value = c.value;
        float velocity = c.velocity;
        SolarPresenceMotion::step(value, velocity, c.target, c.dt, c.reduce);
        EXPECT_NEAR(value, c.value2, 1e-4) << c.value << " " << c.target;
        EXPECT_NEAR(velocity, c.velocity2, 1e-3) << c.value << " " << c.target;
    }
}

TEST_F(SolarPresenceTest, TheSourceIsBuiltOnceWithTheDepthWrittenInAsADecimal) {
    const auto& source = SolarPresenceMotion::shaderSource();
    // Comparing addresses shows that both calls return the same string object and not two equal
    // copies.
    EXPECT_EQ(&source, &SolarPresenceMotion::shaderSource());
    int depths = 0;
    // Each search starts one past the last match, as starting at the match itself would find it
    // again for ever.
    for (auto at = source.find("23.25"); at != std::string::npos; at = source.find("23.25", at + 1)) {
        ++depths;
    }
    EXPECT_EQ(depths, 3);
    EXPECT_EQ(source.find('@'), std::string::npos);
}

TEST_F(SolarPresenceTest, TheUniformsCarryTheRecognitionMomentTheLatchAndTheLooks) {
    auto view = lightView({112, 68});
    view->setState(DropState::recording, false, true);
    // Nothing here calls advance on the view; moving the clock is enough to bring the emergence
    // above 0.9 in half a second.
    clock.advance(0.5);
    const float reveal = view->emergence();
    EXPECT_GT(reveal, 0.9f);
    auto u = view->solarUniforms(clock.uptime());
    EXPECT_EQ(u.returning, 0);
    EXPECT_EQ(u.cloud, 1);
    EXPECT_EQ(u.motion, 1);
    EXPECT_FLOAT_EQ(u.visualScale, 0.2f);
    EXPECT_EQ(u.resW, 224);
    view->setState(DropState::recognizing, false, true);
    const double recognitionBegan = clock.uptime();
    clock.advance(0.4);
    u = view->solarUniforms(clock.uptime());
    EXPECT_EQ(u.returning, 1);
    // The emergence at the moment recognition began is kept. The 0.4 s that passed since then must
    // not alter it.
    EXPECT_FLOAT_EQ(u.recognitionReveal, reveal);
    EXPECT_NEAR(u.recognitionTime, clock.uptime() - recognitionBegan, 1e-4);
    view->setState(DropState::succeeded, false, false);
    clock.advance(0.3);
    u = view->solarUniforms(clock.uptime());
    EXPECT_EQ(u.returning, 1) << "the latch holds until the next recording";
    EXPECT_NEAR(u.successTime, 0.3, 1e-4);
    EXPECT_GT(u.success, 0.9f);
    // Asking for a time before the success began would give a negative age, so it is held at 0.
    EXPECT_EQ(view->solarUniforms(clock.uptime() - 5).successTime, 0) << "never negative";
    view->setState(DropState::idle, false, false);
    view->setWelcomeActive(true);
    u = view->solarUniforms(clock.uptime());
    EXPECT_EQ(u.welcome, 1);
    EXPECT_EQ(u.cloud, 0) << "the welcome look is never cloud";
    view->setState(DropState::recording, true, false);
    u = view->solarUniforms(clock.uptime());
    // A new recording releases the latch. It also ends the welcome look, though nothing switched
    // that off by a call of its own.
    EXPECT_EQ(u.returning, 0);
    EXPECT_EQ(u.welcome, 0);
    EXPECT_EQ(u.particleOnly, 1);
    view->stop();
}

TEST_F(SolarPresenceTest, TheFieldFallsFromItsSourcePremultipliedAndClearAtRest) {
    const struct {
        const char* name;
        float side;
        // Rows count downwards, so y = 3 is at the top edge and y = 133 near the bottom. Each far
        // point lies in a corner away from the source.
        int sourceX, sourceY; // in pixels of a 224 x 136 drawable
        int farX, farY;
    } cases[] = {
        {"top", 0, 112, 3, 2, 133},
        {"bottom left", 1, 3, 133, 221, 2},
        {"bottom right", -1, 221, 133, 2, 2},
    };
    for (const auto& c : cases) {
        auto view = lightView({112, 68}, c.side);
        if (c.side != 0) {
            // Replaces the fifth that lightView sets, before the first tick draws a frame.
            view->topVisualScale = 1;
        }
        view->setState(DropState::recording, false, false);
        run(*view, 12);
        auto frame = shown(*view);
        ASSERT_EQ(frame.width, 224) << c.name;
        EXPECT_EQ(premultipliedFaults(frame), 0) << c.name;
        EXPECT_GT(frame.pixel(c.sourceX, c.sourceY)[3], 60) << c.name << ": the source shines";
        // The bound follows the source: with an alpha of 100 there, the far pixel must stay below
        // 25.
        EXPECT_LT(frame.pixel(c.farX, c.farY)[3], frame.pixel(c.sourceX, c.sourceY)[3] / 4)
            << c.name << ": the light falls off away from it";
        view->setState(DropState::idle, false, false);
        run(*view, 40);
        frame = shown(*view);
        int lit = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // All four channels are compared, so a trace of colour left under zero alpha
                // counts as lit too. Two seconds of ticks give the light time to go out.
                lit += frame.pixel(x, y) != Pixel{0, 0, 0, 0} ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, 0) << c.name << ": at rest every pixel is exactly clear";
        view->stop();
    }
}

TEST_F(SolarPresenceTest, ParticlesOnlyDarkenTheSourceAndTheCloudTurnsTheLightCool) {
    const struct {
        bool particleOnly;
        bool cloud;
    } looks[] = {{false, false}, {true, false}, {false, true}};
    std::vector<Pixel> sources;
    for (const auto& look : looks) {
        // Each look gets a new view, so nothing carries over from the last one, and its pixel
        // lands at the same index as its row.
        auto view = lightView({112, 68});
        view->setState(DropState::recording, look.particleOnly, look.cloud);
        run(*view, 12);
        sources.push_back(shown(*view).pixel(112, 3));
        view->stop();
    }
    EXPECT_GT(sources[0][3], 60);
    EXPECT_LT(sources[1][3], sources[0][3] / 4) << "without beams and source only motes are left";
    EXPECT_GT(sources[0][2], sources[0][0]) << "warm: more red than blue";
    EXPECT_GT(sources[2][0], sources[2][2]) << "cloud: more blue than red";
}

TEST_F(SolarPresenceTest, WithReduceMotionTheFieldStandsStill) {
    // Set before the recording starts, so the emergence is already 1 with no tick run.
    desktop.workspace().setReduceMotion(true);
    auto view = lightView({112, 68});
    view->setState(DropState::recording, false, false);
    EXPECT_EQ(view->emergence(), 1) << "the emergence jumps to its target";
    run(*view, 2);
    const auto first = shown(*view);
    EXPECT_EQ(view->solarUniforms(clock.uptime()).motion, 0);
    run(*view, 7);
    EXPECT_EQ(shown(*view).bgra, first.bgra) << "nothing sways, drifts or twinkles";

    desktop.workspace().setReduceMotion(false);
    // One tick lets the running view take up the changed setting before the reference frame is
    // read. Seven more, 0.35 s, must then alter the picture.
    run(*view, 1);
    const auto moving = shown(*view);
    run(*view, 7);
    EXPECT_NE(shown(*view).bgra, moving.bgra);
    view->stop();
}

TEST_F(SolarPresenceTest, ASizeChangeMakesTheIntermediateTexturesAgain) {
    auto view = lightView({112, 68});
    view->setState(DropState::recording, false, false);
    // The textures are asked for after a frame has been drawn at this size.
    run(*view, 1);
    ASSERT_TRUE(view->solarSceneTexture());
    EXPECT_EQ(view->solarSceneTexture()->width(), 224);
    EXPECT_EQ(view->solarBloomBTexture()->height(), 68);
    windows.back()->setFrame({{600, 700}, {61, 40}});
    // Hands the window over again after its frame changed, ahead of the next tick.
    view->setWindow(windows.back());
    run(*view, 1);
    EXPECT_EQ(view->solarSceneTexture()->width(), 122);
    // The bloom texture has half the scene's pixels each way: a 61 by 40 point view gives a scene
    // 122 wide and a bloom of 61 by 40.
    EXPECT_EQ(view->solarBloomBTexture()->width(), 61);
    EXPECT_EQ(view->solarBloomBTexture()->height(), 40);
    EXPECT_EQ(shown(*view).width, 122);
    view->stop();
}

} // namespace
} // namespace marlet
