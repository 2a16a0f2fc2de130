/*
 * Renders the hatch in black on white paper and counts dark pixels square by square, which shows
 * whether the pattern fills wide, tall and square frames alike.
 */
#include "settingswindow/stats/V4Hatch.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using V4HatchTest = testing::AppUiTest;

TEST_F(V4HatchTest, StripesCoverFramesOfAnySize) {
    struct Case {
        double width, height;
    };
    // At scale 1 a pixel is a point, so a 6 by 6 square has 36 of them and must have between 1 and
    // 35 dark. Only whole squares are counted: 60 by 8 gives one row of ten.
    for (const Case& c : {Case{60, 8}, Case{8, 60}, Case{100, 100}}) {
        ui::ImageRenderer renderer(V4Hatch{ui::Color::hex(0x000000)});
        ui::Bitmap image = renderer.render({c.width, c.height}, 1, ui::Color::hex(0xFFFFFF));
        // Every 6-point square of the frame holds ink and paper, so the stripes reach every corner.
        for (int y = 0; y + 6 <= image.height(); y += 6) {
            for (int x = 0; x + 6 <= image.width(); x += 6) {
                int ink = 0;
                for (int dy = 0; dy < 6; ++dy) {
                    for (int dx = 0; dx < 6; ++dx) {
                        ink += image.pixel(x + dx, y + dy).r < 0.5 ? 1 : 0;
                    }
                }
                EXPECT_GT(ink, 0) << c.width << "x" << c.height << " at " << x << "," << y;
                EXPECT_LT(ink, 36) << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace marlet
