/*
 * Tests which picture the preview names for each presence style, how it loads that picture and how
 * it draws it in a preferences pane. The fixture fills a temporary bundle with one good PNG and
 * one unreadable file, and leaves the other names without a file. Each test then renders the
 * artwork into a 100 by 100 pixel bitmap and probes single pixels, so a wrong scale or position
 * shows up as a wrong colour or alpha.
 */
#include "presence/PrefsPresenceArtwork.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "presence/MarletPreviewArtwork.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FixtureBundle.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

// A picture of one colour, `width` by `height` points at 2 pixels a point.
ui::Bitmap artworkPicture(double width, double height, ui::Color colour) {
    // At 2 pixels a point, a 20 by 10 point picture becomes a bitmap of 40 by 20 pixels, which is
    // why the width is checked against 40 further down.
    return ui::drawToBitmap({width, height}, 2, [&](ui::Canvas& canvas) {
        ui::Path all;
        all.addRect({{0, 0}, {width, height}});
        canvas.fill(all, colour, {{0, 0}, {width, height}});
    });
}

class PrefsPresenceArtworkTest : public testing::AppTest {
protected:
    void SetUp() override {
        // The folder has to exist before the PNG is written, since that write goes straight to a
        // path inside it.
        std::filesystem::create_directories(bundle.resources() / "onboarding");
        ASSERT_TRUE(artworkPicture(20, 10, ui::Color::rgb(1, 0, 0))
                        .writePng((bundle.resources() / "onboarding/marlet-water-top.png").string()));
        bundle.writeResource("onboarding/marlet-water-left.png", "not a picture");
    }
    // In a 100-point square frame, which centres what it holds.
    static ui::Bitmap render(ui::View view) {
        return ui::ImageRenderer(view.frame(100, 100)).render({100, 100}, 1);
    }

    testing::FixtureBundle bundle{home()};
};

TEST(MarletPreviewArtworkTest, EachDropStyleHasAPictureInEachDesignAndTheBarIconNone) {
    using enum PresenceStyle;
    const struct {
        PresenceStyle placement;
        const char* water;
        const char* light;
        const char* dark;
    } rows[] = {
        {drop, "marlet-water-top", "marlet-light-native-light-transparent", "marlet-light-native-dark"},
        {dropBottomLeft, "marlet-water-left", "marlet-light-left-transparent", "marlet-light-left-dark"},
        {dropBottomRight, "marlet-water-right", "marlet-light-right-transparent", "marlet-light-right-dark"},
    };
    for (const auto& row : rows) {
        // Water art ignores the dark flag, so both calls expect the same name, while the light
        // design has a separate picture for dark.
        EXPECT_EQ(MarletPreviewArtwork::presenceImageName(true, row.placement, false), row.water);
        EXPECT_EQ(MarletPreviewArtwork::presenceImageName(true, row.placement, true), row.water);
        EXPECT_EQ(MarletPreviewArtwork::presenceImageName(false, row.placement, false), row.light);
        EXPECT_EQ(MarletPreviewArtwork::presenceImageName(false, row.placement, true), row.dark);
    }
    for (const bool water : {false, true}) {
        for (const bool dark : {false, true}) {
            EXPECT_EQ(MarletPreviewArtwork::presenceImageName(water, barIcon, dark), std::nullopt);
        }
    }
}

TEST_F(PrefsPresenceArtworkTest, APictureIsReadFromTheBundleAndScaledToFitInItsProportions) {
    const auto picture = MarletPreviewArtwork::image("marlet-water-top");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 40);
    EXPECT_FALSE(MarletPreviewArtwork::image("marlet-water-left")) << "unreadable";
    EXPECT_FALSE(MarletPreviewArtwork::image("marlet-water-right")) << "missing";
    EXPECT_FALSE(MarletPreviewArtwork::image("../onboarding/marlet-water-top")) << "outside the folder";

    // 20 by 10 points in a 100-point square: 100 by 50, centred.
    const auto drawn = render(PrefsPresenceArtwork{AppOrbStyle::water, PresenceStyle::drop, true});
    // The scale is the smaller of 100/20 and 100/10, so 5, and the picture covers rows 25 to 75.
    // The probe at (2, 27) lies just inside its upper left corner, while rows 20 and 80 fall in
    // the clear bands.
    EXPECT_GT(drawn.pixel(50, 50).r, 0.9);
    EXPECT_GT(drawn.pixel(2, 27).r, 0.9);
    EXPECT_EQ(drawn.pixel(50, 20).a, 0) << "above the fitted picture";
    EXPECT_EQ(drawn.pixel(50, 80).a, 0);

    // The first entry names the unreadable file and the second a picture that was not written.
    // Both must draw nothing.
    for (const auto& missing :
         {PrefsPresenceArtwork{AppOrbStyle::water, PresenceStyle::dropBottomLeft, false},
          PrefsPresenceArtwork{AppOrbStyle::light, PresenceStyle::drop, false}}) {
        const auto empty = render(missing);
        EXPECT_EQ(empty.pixel(50, 50).a, 0) << "a clear area";
    }
}

TEST_F(PrefsPresenceArtworkTest, TheBarIconShowsTheShellsColouredIconScaledUpInEveryDesign) {
    // This has to come before the maker is registered below, because the maker is set on the class
    // and not on one artwork.
    EXPECT_EQ(render(PrefsPresenceArtwork{AppOrbStyle::light, PresenceStyle::barIcon, false}).pixel(50, 50).a,
              0)
        << "nothing before the shell registers its icon";
    MarletPreviewArtwork::setBarIconMaker(
        [] { return std::make_shared<const ui::Bitmap>(artworkPicture(18, 18, ui::Color::rgb(0, 1, 0))); });
    for (const auto style : {AppOrbStyle::light, AppOrbStyle::water}) {
        for (const bool dark : {false, true}) {
            const auto drawn = render(PrefsPresenceArtwork{style, PresenceStyle::barIcon, dark});
            // Left at 18 points and centred, the icon would span about 41 to 59, so probes at 5
            // and 95 would find nothing.
            EXPECT_GT(drawn.pixel(5, 5).g, 0.9) << "18 points grown to the whole square";
            EXPECT_GT(drawn.pixel(95, 95).g, 0.9);
        }
    }
}

} // namespace
} // namespace marlet
