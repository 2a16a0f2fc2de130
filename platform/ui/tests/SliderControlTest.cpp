/*
 * Drives a slider through synthetic mouse and key events and checks the number it leaves in a
 * published value. The fixture binds the slider to that value, and pointer positions are computed
 * from the laid-out frame, so a test shows the window before it asks for a point. After input the
 * tests run the clock until idle and then read the value. Snapping is also checked directly on a
 * bare control, with no window.
 */
#include "platform/ui/SliderControl.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Stack.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>

namespace marlet::platform::ui {
namespace {

// A 200-point slider from 120 to 500 in steps of 2, as the window's only view.
class SliderControlTest : public testing::UiTest {
protected:
    // The binding's closures copy a pointer to the fixture's value, not a reference to the local
    // that holds it, because they are called after this function has returned.
    std::shared_ptr<HostingWindow> showSlider() {
        Published<double>* bound = &value;
        return show(VStack({Slider(Binding<double>([bound] { return bound->get(); },
                                                   [bound](double v) { bound->set(v); }),
                                   120, 500, 2, Color::systemGreen())
                                .frame(200, std::nullopt)
                                .accessibilityIdentifier("speed")}),
                    {{100, 100}, {240, 60}});
    }
    // A point of the slider's track, from 0 (the knob's leftmost centre) to 1 (its rightmost).
    Point along(HostingWindow& host, double fraction) {
        Rect f = node(host, "speed").frame();
        // The knob's centre stays half a diameter inside each end, so its travel is the width less
        // one diameter; fractions of the full width would miss the expected values.
        double travel = f.size.width - SliderControl::knobDiameter;
        return host.screenPoint(
            {f.minX() + SliderControl::knobDiameter / 2 + fraction * travel, f.minY() + f.size.height / 2});
    }

    // Starts on a step but differs from the values the tests expect, so an ignored event cannot
    // pass as a correct result.
    Published<double> value{268};
};

TEST_F(SliderControlTest, APressOrADragMovesTheValueToTheKnobUnderThePointerOnAStep) {
    auto host = showSlider();
    desktop.inputEvents().click(along(*host, 0.5), MouseButton::left, 1);
    clock.runUntilIdle();
    EXPECT_EQ(value.get(), 310) << "halfway, on a step";
    desktop.inputEvents().mouseDown(along(*host, 0.1));
    desktop.inputEvents().dragMouse(along(*host, 0.25));
    desktop.inputEvents().mouseUp(along(*host, 0.25));
    clock.runUntilIdle();
    // 95 above the bound is 47.5 steps, and the half rounds up to 48: 120 + 48 × 2 = 216.
    EXPECT_EQ(value.get(), 216) << "120 + 0.25 × 380 = 215, on the next step";
    desktop.inputEvents().click(host->screenPoint({1, 30}), MouseButton::left, 1);
    desktop.inputEvents().mouseDown(along(*host, 0.9));
    desktop.inputEvents().dragMouse(host->screenPoint({239, 30}));
    desktop.inputEvents().mouseUp(host->screenPoint({239, 30}));
    clock.runUntilIdle();
    EXPECT_EQ(value.get(), 500) << "past the end holds at the bound";
}

TEST_F(SliderControlTest, ArrowKeysStepWithinTheBoundsAndTheDumpShowsValueAndBounds) {
    auto host = showSlider();
    desktop.inputEvents().click(along(*host, 0), MouseButton::left, 1);
    clock.runUntilIdle();
    EXPECT_EQ(value.get(), 120);
    desktop.inputEvents().tapKey(KeyCode::leftArrow);
    clock.runUntilIdle();
    EXPECT_EQ(value.get(), 120) << "not below the lower bound";
    desktop.inputEvents().tapKey(KeyCode::rightArrow);
    desktop.inputEvents().tapKey(KeyCode::upArrow);
    clock.runUntilIdle();
    // Two steps up from 120, one for each key.
    EXPECT_EQ(value.get(), 124);
    desktop.inputEvents().tapKey(KeyCode::downArrow);
    clock.runUntilIdle();
    EXPECT_EQ(value.get(), 122);
    std::string dump = host->dump();
    EXPECT_NE(dump.find("value=122"), std::string::npos) << dump;
    EXPECT_NE(dump.find("min=120"), std::string::npos);
    EXPECT_NE(dump.find("max=500"), std::string::npos);
}

TEST_F(SliderControlTest, ValuesSnapToStepsFromTheLowerBound) {
    SliderControl slider;
    slider.minValue = 90;
    slider.maxValue = 500;
    slider.step = 2;
    // 3.2 above the bound is 1.6 steps, which rounds to 2, giving 94; steps count from 90, not
    // from zero.
    EXPECT_EQ(slider.snapped(93.2), 94);
    EXPECT_EQ(slider.snapped(499.9), 500);
    EXPECT_EQ(slider.snapped(10), 90);
    EXPECT_EQ(slider.snapped(std::numeric_limits<double>::quiet_NaN()), 90);
    slider.maxValue = 101;
    // 11 above the bound is 5.5 steps; rounding up would give 102, beyond the maximum, so the
    // result stays at step 5.
    EXPECT_EQ(slider.snapped(101), 100) << "the last whole step below an odd upper bound";
}

} // namespace
} // namespace marlet::platform::ui
