/*
 * Checks animation at two levels: curves asked directly for their progress at a given time, and
 * views and layers moved by a manual clock. In the view tests a change of state is delivered with
 * the clock standing still, which starts the animation, then the clock is advanced by frames and
 * the value is read back from the node found by its identifier. Frame counts from the display link
 * show that it runs while something moves and rests afterwards. Layers are asked for their value
 * at a time, without the clock moving.
 */
#include "platform/ui/DisplayLink.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Transaction.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>

namespace marlet::platform::ui {
namespace {

// Advancing by multiples of this ends on a frame, so the value shown can be compared with the
// curve at that very time: 30 frames are half a second.
constexpr double frame = 1 / DisplayLink::framesPerSecond;

TEST(AnimationCurveTest, CurvesSpringsAndDelaysMoveAsTheirTimingSays) {
    EXPECT_DOUBLE_EQ(Animation::linear(1).progress(0.5), 0.5);
    EXPECT_NEAR(Animation::easeInOut(1).progress(0.5), 0.5, 1e-6);
    EXPECT_LT(Animation::easeIn(1).progress(0.5), 0.35);
    EXPECT_GT(Animation::easeOut(1).progress(0.5), 0.65);
    EXPECT_EQ(Animation::easeOut(0.18).progress(0.18), 1);
    // A delay shifts the curve and leaves its length alone: at 0.4 it has not begun, and at 1 it
    // has run 0.5 of its one second.
    EXPECT_EQ(Animation::linear(1).delay(0.5).progress(0.4), 0);
    EXPECT_DOUBLE_EQ(Animation::linear(1).delay(0.5).progress(1), 0.5);

    Animation bouncy = Animation::spring(0.5, 0.5);
    double peak = 0;
    for (double t = 0; t < bouncy.totalDuration(); t += 0.005) {
        peak = std::max(peak, bouncy.progress(t));
    }
    EXPECT_GT(peak, 1.1); // it overshoots
    EXPECT_LT(bouncy.totalDuration(), 5);
    Animation critical = Animation::spring(0.5, 1);
    double previous = 0;
    for (double t = 0; t < critical.totalDuration(); t += 0.005) {
        // The slack absorbs floating-point rounding between neighbouring samples.
        EXPECT_GE(critical.progress(t) + 1e-12, previous); // no overshoot, never back
        previous = critical.progress(t);
    }
    // A spring nears its target without reaching it, so the end must give exactly 1 for the value
    // to come to rest on its target.
    EXPECT_EQ(critical.progress(critical.totalDuration()), 1);
}

TEST(AnimationCurveTest, SpringsOfEveryDampingSettle) {
    // Dampings below, at and above 1 solve the spring's equation in different forms, so a duration
    // right for one may be infinite or far off for another.
    for (double damping : {0.3, 0.825, 1.0, 1.5}) {
        Animation spring = Animation::spring(0.5, damping);
        double settled = spring.totalDuration();
        ASSERT_TRUE(std::isfinite(settled)) << damping;
        EXPECT_GT(settled, 0.25) << damping;
        EXPECT_LT(settled, 5) << damping;
        // Sampled just before the end, where the curve must already lie within a hundredth of the
        // target, so that stopping there makes no visible jump.
        EXPECT_NEAR(spring.progress(settled - 1e-6), 1, 0.01) << damping;
    }
}

// Colours mix along the way; the accent colour, which is resolved only when drawn, changes at the end.
TEST(AnimationCurveTest, ColoursMixButTheAccentChangesAtTheEnd) {
    const Rgba accent{0, 0.5, 1, 1};
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5).resolve(ColorScheme::light, accent),
              (Rgba{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(lerp(Color::accent(), Color::white(), 0.99), Color::accent());
    // The start colour is held whichever end is the accent, and gives way at 1.
    EXPECT_EQ(lerp(Color::white(), Color::accent(), 0.5), Color::white());
    EXPECT_EQ(lerp(Color::accent(), Color::white(), 1), Color::white());
}

// The target is 16 when on and 0 when off, and each run of the body is counted. Without an
// animation of its own, a change moves by its transaction's or jumps. The two pointers are to
// values that must outlive the graph.
struct Knob {
    Published<bool>* on;
    int* evaluations;
    std::optional<Animation> animation;
    View body(Context& context) const {
        ++*evaluations;
        double x = context.animated(on->get() ? 16.0 : 0.0, animation);
        return Shape::circle()
            .fill(Color::white())
            .frame(18, 18)
            .offset(x, 0)
            .accessibilityIdentifier("knob");
    }
};

class AnimationTest : public testing::PlatformTest {
protected:
    Published<bool> on{false};
    int evaluations = 0;

    // The offset counts in the node's frame, so this is the animated x itself. The graph must have
    // been laid out with a knob in it, as the node found is used unchecked.
    double knobX(ViewGraph& graph) { return findByIdentifier(*graph.root(), "knob")->frame().minX(); }
};

TEST_F(AnimationTest, AnAnimatedValueMovesOnTheManualClockFrameByFrameAndStops) {
    ViewGraph graph(Knob{&on, &evaluations, Animation::easeOut(0.18)});
    graph.layout({100.0, 100.0});
    on.set(true);
    clock.runUntilIdle();
    EXPECT_EQ(knobX(graph), 0); // the change starts from where it was
    // Counted after the change was delivered, so the evaluation that started the animation is left
    // out of the six.
    int before = evaluations;
    clock.advance(6 * frame);
    EXPECT_EQ(evaluations - before, 6); // one body per frame
    EXPECT_NEAR(knobX(graph), 16 * Animation::easeOut(0.18).progress(6 * frame), 1e-6);
    // With the six frames before, 0.3 s have passed, beyond the curve's 0.18.
    clock.advance(0.2);
    EXPECT_EQ(knobX(graph), 16);
    std::uint64_t frames = DisplayLink::current().frames();
    int settled = evaluations;
    clock.advance(1);
    EXPECT_LE(DisplayLink::current().frames() - frames, 1u); // the display link stops once nothing moves
    EXPECT_EQ(evaluations, settled);
}

TEST_F(AnimationTest, ChangesWithoutAnimationJumpAndTransactionsAnimateViewsWithoutTheirOwn) {
    ViewGraph named(Knob{&on, &evaluations, Animation::linear(1)});
    ViewGraph plain(Knob{&on, &evaluations, std::nullopt});
    named.layout({100.0, 100.0});
    plain.layout({100.0, 100.0});
    // This overrides even the animation a view names for itself, so both knobs jump.
    withoutAnimation([&] { on.set(true); });
    clock.runUntilIdle();
    EXPECT_EQ(knobX(named), 16);
    EXPECT_EQ(knobX(plain), 16);
    withAnimation(Animation::linear(1), [&] { on.set(false); });
    clock.advance(30 * frame);
    EXPECT_NEAR(knobX(plain), 8, 1e-6);
    EXPECT_NEAR(knobX(named), 8, 1e-6);
    on.set(true); // a plain change: the view with its own animation turns around, the other jumps
    clock.runUntilIdle();
    EXPECT_EQ(knobX(plain), 16);
    clock.advance(30 * frame);
    // It turned around at 8 with 8 left to go; half of its one second later it stands at 8 + 4 =
    // 12.
    EXPECT_NEAR(knobX(named), 12, 1e-6);
}

TEST_F(AnimationTest, AValueAnimatedFromWhenItAppearsRunsOutOverItsDuration) {
    struct Ring {
        View body(Context& context) const {
            State<double> left = context.state(1.0);
            double shown = context.animated(left.get());
            // The closure runs after the body has returned, so it holds its own copy of the state
            // handle; setting through that copy still reaches the view's state.
            return Shape::circle()
                .trim(0, shown)
                .stroke(Color::black())
                .accessibilityIdentifier("ring")
                .accessibilityValue(std::to_string(shown))
                .onAppear([left] { withAnimation(Animation::linear(5), [&] { left.set(0); }); });
        }
    };
    ViewGraph graph(Ring{});
    graph.layout({12.0, 12.0});
    clock.runUntilIdle();
    clock.advance(150 * frame); // 2.5 s
    EXPECT_NEAR(std::stod(*findByIdentifier(*graph.root(), "ring")->attributes().accessibility.value), 0.5,
                1e-6);
    clock.advance(3);
    // Compared as text, so the end must be exactly zero to six decimals, without a minus sign.
    EXPECT_EQ(*findByIdentifier(*graph.root(), "ring")->attributes().accessibility.value,
              std::to_string(0.0));
}

// A value that swings for ever from the moment its view appears, as a breathing backdrop does: where
// it stands is a function of the clock alone.
TEST_F(AnimationTest, ARepeatingReversingValueSwingsBackAndForthOnTheClockAndNeverSettles) {
    const Animation swing = Animation::easeInOut(2).repeatForever();
    EXPECT_EQ(swing.progress(0.5), Animation::easeInOut(2).progress(0.5));
    // At 2.5 the second run is 0.5 s old and mirrored; at 4.5 the third is as old and runs forward
    // again.
    EXPECT_NEAR(swing.progress(2.5), 1 - Animation::easeInOut(2).progress(0.5), 1e-9)
        << "the second run goes back";
    EXPECT_NEAR(swing.progress(4.5), Animation::easeInOut(2).progress(0.5), 1e-9);
    EXPECT_NEAR(Animation::linear(2).repeatForever(false).progress(2.5), 0.25, 1e-9)
        << "without reversing it starts over";
    EXPECT_FALSE(swing.isFinished(1e6));
    EXPECT_EQ(swing.describe(), "easeInOut(2) repeating, reversed");

    struct Breath {
        View body(Context& context) const {
            State<bool> breathing = context.state(false);
            double scale = context.animated(breathing.get() ? 2.0 : 1.0);
            return Shape::circle()
                .fill(Color::black())
                .accessibilityIdentifier("breath")
                .accessibilityValue(std::to_string(scale))
                .onAppear([breathing] {
                    // The state is set once; the repeating animation alone keeps the value moving
                    // between 1 and 2.
                    withAnimation(Animation::linear(1).repeatForever(), [&] { breathing.set(true); });
                });
        }
    };
    ViewGraph graph(Breath{});
    graph.layout({10.0, 10.0});
    clock.runUntilIdle();
    auto scale = [&] {
        return std::stod(*findByIdentifier(*graph.root(), "breath")->attributes().accessibility.value);
    };
    clock.advance(15 * frame);
    EXPECT_NEAR(scale(), 1.25, 1e-6);
    clock.advance(60 * frame);
    // 75 frames are 1.25 s: one second up to 2, then a quarter of the way back.
    EXPECT_NEAR(scale(), 1.75, 1e-6) << "on its way back";
    std::uint64_t frames = DisplayLink::current().frames();
    clock.advance(10);
    // Ten seconds hold about 600 frames; the bound leaves room for a few.
    EXPECT_GE(DisplayLink::current().frames() - frames, 590u) << "it keeps moving";
}

TEST_F(AnimationTest, LayersMoveThroughTheirKeyframes) {
    auto layer = Layer::make();
    layer->frame = {{0, 0}, {20, 20}};
    ViewGraph graph(LayerView(layer));
    graph.layout({100.0, 100.0});
    // Taken before the animation is added and with the clock still, so it is also the time the
    // animation starts from.
    double start = clock.uptime();
    layer->add("pulse", KeyframeAnimation{.property = "opacity",
                                          .values = {0, 1, 0.5},
                                          .keyTimes = {0, 0.25, 1},
                                          .timing = {Animation::linear(1), Animation::easeIn(1)},
                                          .duration = 2});
    // Key times are fractions of the duration: 0.25 s of 2 is 0.125, halfway through the first
    // segment from 0 to 1.
    EXPECT_EQ(layer->value("opacity", start + 0.25), 0.5);
    EXPECT_EQ(layer->value("opacity", start + 0.5), 1);
    // 1.25 s is 0.625 of the run, and (0.625 - 0.25) / 0.75 = 0.5 of the second segment, which
    // eases from 1 down to 0.5.
    EXPECT_NEAR(layer->value("opacity", start + 1.25), 1 - 0.5 * Animation::easeIn(1).progress(0.5), 1e-9);
    EXPECT_EQ(layer->value("opacity", start + 2.5), 1); // removed on completion: the model value again
    // A run's own curve moves it through its key frames unevenly; each segment keeps its curve.
    layer->add("paced", KeyframeAnimation{.property = "scale",
                                          .values = {0, 1, 0.5},
                                          .keyTimes = {0, 0.25, 1},
                                          .timing = {Animation::linear(1), Animation::easeIn(1)},
                                          .pace = Animation::easeOut(2),
                                          .duration = 2});
    const double through = Animation::easeOut(2).progress(1); // halfway in time, further in frames
    EXPECT_NEAR(layer->value("scale", start + 1),
                1 - 0.5 * Animation::easeIn(1).progress((through - 0.25) / 0.75), 1e-9);
    // The pace has not yet reached the key at 0.25, so the first, linear segment from 0 to 1
    // applies.
    EXPECT_NEAR(layer->value("scale", start + 0.1), Animation::easeOut(2).progress(0.1) / 0.25, 1e-9);
    // The pulse stays and alone drives the frames counted next; asking for values moved no clock,
    // so its two seconds are still ahead.
    layer->removeAnimation("paced");
    clock.runUntilIdle();                               // adding the animation starts the frames
    std::uint64_t before = DisplayLink::current().frames();
    clock.advance(1);
    EXPECT_GE(DisplayLink::current().frames() - before, 59u);
    clock.advance(2);
    before = DisplayLink::current().frames();
    clock.advance(1);
    EXPECT_LE(DisplayLink::current().frames() - before, 1u);
}

} // namespace
} // namespace marlet::platform::ui
