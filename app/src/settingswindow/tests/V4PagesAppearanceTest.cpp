/*
 * Exercises the appearance page and the screen preview it contains. Page tests change a setting
 * through the model or a click, then read the page, the model, the stored defaults and the log,
 * relying on the page rebuilding itself when a value it reads changes. Preview tests draw the
 * preview by itself and check frames, pixels and counters of decoded pictures and built layers.
 * Those counters are running totals, so they are compared with a value taken just before.
 */
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/PictureFiles.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "quick/QuickMenuSections.hpp"
#include "settingswindow/pages/V4ScreenPreview.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

namespace ui = platform::ui;

class V4PagesAppearanceTest : public testing::SettingsPageTest {
protected:
    // The app's own orb pictures in the bundle's "onboarding" folder.
    V4PagesAppearanceTest() {
        // Copied from the source tree before a test shows anything, so that the previews find
        // their pictures in the test's bundle.
        bundle.copyResources(std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources/onboarding",
                             "onboarding");
    }
    // A part of a preview offered `width`: its frame on the screen inside the bezel.
    std::optional<ui::Rect> onScreen(AppOrbStyle style, PresenceStyle placement, double width,
                                     std::string_view part = "screen-preview-orb") {
        // The height offered is far more than the preview needs, so the width alone decides its
        // size.
        auto host = show(ui::View(V4ScreenPreview{style, placement, light}), {{0, 0}, {width, 2000}});
        ui::Node* node = host->find(part);
        // A placement may draw no such part; that comes back as no value, and the caller asserts
        // on it.
        if (!node) {
            return std::nullopt;
        }
        ui::Rect frame = node->frame();
        frame.origin.x -= V4ScreenPreview::bezel;
        frame.origin.y -= V4ScreenPreview::bezel;
        return frame;
    }
};

TEST_F(V4PagesAppearanceTest, TheMenuBarPlacementShowsItsFootnoteAndTheSmallOrb) {
    model().presence.set(PresenceStyle::barIcon);
    auto host = page(&V4Pages::appearance);
    EXPECT_TRUE(has(*host, "In the menu bar Marlet shows just an icon that comes alive while recording."));
    // The small orb is looked up in the dump by the name of its view type.
    EXPECT_NE(host->dump().find("V4Orb"), std::string::npos);
    EXPECT_EQ(host->find("screen-preview-orb"), nullptr) << "no picture in the menu bar";
    // The page on show is not built by hand again: setting the published placement has to swap the
    // footnote and remove the small orb.
    model().presence.set(PresenceStyle::drop);
    EXPECT_TRUE(has(*host, "This is how Marlet looks while you dictate, at actual size."));
    EXPECT_EQ(host->dump().find("V4Orb"), std::string::npos);
}

TEST_F(V4PagesAppearanceTest, TheBrowWingsHintNamesTheStripOnlyInABottomCorner) {
    const std::string strip = "A bottom corner has no brow, so the strip opens there";
    const std::string usual = "What opens when you point at Marlet";
    struct Case {
        QuickMenuStyle style;
        PresenceStyle placement;
        // Refers to one of the two strings above, which therefore have to outlive the cases.
        const std::string& hint;
    };
    // The strip's hint needs both the wings style and a bottom corner; the last case has the
    // corner but the other style, and keeps the usual hint.
    const Case cases[] = {{QuickMenuStyle::wings, PresenceStyle::dropBottomLeft, strip},
                          {QuickMenuStyle::wings, PresenceStyle::dropBottomRight, strip},
                          {QuickMenuStyle::wings, PresenceStyle::drop, usual},
                          {QuickMenuStyle::wings, PresenceStyle::barIcon, usual},
                          {QuickMenuStyle::strip, PresenceStyle::dropBottomLeft, usual}};
    auto host = page(&V4Pages::appearance);
    for (const Case& c : cases) {
        model().quickMenuStyle.set(c.style);
        model().presence.set(c.placement);
        EXPECT_TRUE(has(*host, c.hint)) << c.hint;
    }
}

TEST_F(V4PagesAppearanceTest, AHiddenMenuSectionIsOffAndTurnsOnThroughItsOwner) {
    auto& defaults = platform::Defaults::standard();
    QuickMenuSections::setHidden(QuickPanelState::FlyoutKind::clips, true, defaults);
    // The stored value was changed behind the model, which was loaded in the fixture's
    // constructor, so it is loaded again before the page is built.
    controller->reloadState();
    ASSERT_TRUE(model().quickMenuHidden.get().contains(QuickPanelState::FlyoutKind::clips));
    auto host = page(&V4Pages::appearance);
    click(*host, "appearance-section-clips");
    EXPECT_FALSE(QuickMenuSections::hiddenSections(defaults).contains(QuickPanelState::FlyoutKind::clips));
    EXPECT_FALSE(model().quickMenuHidden.get().contains(QuickPanelState::FlyoutKind::clips));
    // Meetings was showing, so the same kind of click now hides it: the control works in both
    // directions.
    click(*host, "appearance-section-meetings");
    EXPECT_TRUE(QuickMenuSections::hiddenSections(defaults).contains(QuickPanelState::FlyoutKind::meetings));
}

TEST_F(V4PagesAppearanceTest, HiddenSectionsAreStoredInTheMenusOrderAndUnknownNamesGoAtTheNextChange) {
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(QuickMenuSections::hiddenKey,
                       platform::Defaults::Array{std::string("history"), std::string("bogus")});
    controller->reloadState();
    auto host = page(&V4Pages::appearance);
    click(*host, "appearance-section-meetings");
    // The first change writes the whole list anew, and both stored names that match no section are
    // gone from it.
    EXPECT_EQ(defaults.stringArray(QuickMenuSections::hiddenKey), (std::vector<std::string>{"meetings"}));
    click(*host, "appearance-section-clips");
    click(*host, "appearance-section-cloudActions");
    // The clicks came as meetings, clips, cloudActions, but the stored list follows the menu, not
    // the clicks.
    EXPECT_EQ(defaults.stringArray(QuickMenuSections::hiddenKey),
              (std::vector<std::string>{"cloudActions", "clips", "meetings"}));
    EXPECT_EQ(logCount("hover menu: section clips removed"), 1);
}

TEST_F(V4PagesAppearanceTest, TappingTheChosenDesignStoresAndLogsItAgain) {
    auto host = page(&V4Pages::appearance);
    click(*host, "appearance-style-water");
    click(*host, "appearance-style-water");
    EXPECT_EQ(model().orbStyle.get(), AppOrbStyle::water);
    // Two taps on the same design give two log lines; skipping a tap on the chosen one would give
    // one.
    EXPECT_EQ(logCount("Marlet design: water"), 2);
    click(*host, "Bottom right");
    EXPECT_EQ(model().presence.get(), PresenceStyle::dropBottomRight);
}

// What a tap on a placement or a design shows is decoded off the main thread while the page shows:
// no tap decodes a picture there, in whichever order the choices come.
TEST_F(V4PagesAppearanceTest, NoTapOfAPlacementOrADesignDecodesAPictureOnTheMainThread) {
    auto host = page(&V4Pages::appearance);
    (void)host->render(1);
    // Taken after the first drawing, so pictures decoded for it, or earlier in the process, do not
    // count against the taps.
    const std::uint64_t decoded = ui::PictureFiles::decodedWhenRead();
    // Placements and designs are mixed, and "Bottom left" and "Bottom right" come round again
    // under another design, so a picture is needed in several combinations.
    for (const char* choice : {"Bottom left", "Bottom right", "appearance-style-water", "Top", "Bottom left",
                               "Menu bar", "appearance-style-light", "Bottom right"}) {
        click(*host, choice);
        (void)host->render(1);
        EXPECT_EQ(ui::PictureFiles::decodedWhenRead(), decoded) << choice;
    }
}

// The page offers the choice of the appearance: a window that draws ahead and shows it has every window
// drawn ahead in the other scheme; another page offers none.
TEST_F(V4PagesAppearanceTest, ThePageOffersTheChoiceOfTheAppearanceForTheWindowsToDrawAhead) {
    for (const auto& [build, offers] : {std::pair{&V4Pages::appearance, true}, {&V4Pages::general, false}}) {
        auto host = page(build);
        // An empty list is enough to make this a window that draws ahead; which views it would
        // draw does not matter here.
        host->setDrawAhead([] { return std::vector<ui::View>{}; });
        (void)host->render(1);
        // Gives the window's delayed work a second of the test's clock before the offer is read.
        clock.advance(1.0);
        EXPECT_EQ(host->offersAppearanceChoice(), offers);
        host->window().close();
        // Lets the closing finish before the next page opens its own window.
        clock.runUntilIdle();
    }
}

TEST_F(V4PagesAppearanceTest, WithoutAControllerOnlyTheCursorOrbActs) {
    auto host = page(&V4Pages::appearance, false);
    // The design is compared with what it was before the clicks; the placement and the appearance
    // are compared below with the values they start with.
    const AppOrbStyle style = model().orbStyle.get();
    click(*host, "appearance-style-water");
    click(*host, "Bottom left");
    click(*host, "Dark");
    EXPECT_EQ(model().orbStyle.get(), style);
    EXPECT_EQ(model().presence.get(), PresenceStyle::drop);
    EXPECT_EQ(model().appearance.get(), AppAppearance::system);
    // This switch belongs to `local`, which the page is given with or without a controller, so it
    // still turns over.
    const bool orb = local.cursorOrb();
    click(*host, "appearance-cursor-orb");
    EXPECT_EQ(local.cursorOrb(), !orb);
}

// The glow's picture is laid over the wallpaper with its own alpha: away from the glow the wallpaper
// shows through it as it does where there is no picture.
TEST_F(V4PagesAppearanceTest, TheGlowShowsTheWallpaperThroughItsPicture) {
    const ui::Size size{600, 400};
    // Both pictures are rendered at one size and at scale 1, so the same coordinates name the same
    // spot in each, and a view's frame can be used directly as pixel positions.
    auto render = [&](ui::ImageRenderer& renderer) { return renderer.render(size, 1, std::nullopt); };
    // The menu bar placement draws no orb picture, which makes it the bare wallpaper to compare
    // with.
    ui::ImageRenderer without(ui::View(V4ScreenPreview{AppOrbStyle::light, PresenceStyle::barIcon, light}));
    const ui::Bitmap wallpaper = render(without);
    for (PresenceStyle placement : {PresenceStyle::drop, PresenceStyle::dropBottomRight}) {
        ui::ImageRenderer renderer(ui::View(V4ScreenPreview{AppOrbStyle::light, placement, light}));
        const ui::Bitmap with = render(renderer);
        const ui::Node* picture = ui::findByIdentifier(*renderer.graph().root(), "screen-preview-orb");
        ASSERT_NE(picture, nullptr);
        const ui::Rect glow = picture->frame();
        // A corner of the picture on the far side from the glow's source.
        const bool top = placement == PresenceStyle::drop;
        // For the glow at the top this is the picture's lower left corner, for the one at the
        // bottom right its upper right corner. The 2 keeps the pixel inside the picture instead of
        // on its edge.
        const int x = static_cast<int>(top ? glow.minX() + 2 : glow.maxX() - 2);
        const int y = static_cast<int>(top ? glow.maxY() - 2 : glow.minY() + 2);
        const ui::Rgba a = with.pixel(x, y);
        const ui::Rgba b = wallpaper.pixel(x, y);
        // The tolerance is for the sum of the three colour channels, not for each of them.
        EXPECT_NEAR(a.r + a.g + a.b, b.r + b.g + b.b, 0.08)
            << a.hex() << " where the wallpaper is " << b.hex();
    }
}

// A preview whose orb moves as its placement is set.
struct MovingOrb {
    // Not owned, so it must outlive the view. Equality compares this pointer and not the placement
    // behind it; the view is built again because its body reads the published value.
    ui::Published<PresenceStyle>* placement;
    V4Palette palette;
    bool operator==(const MovingOrb&) const = default;
    ui::View body() const { return ui::View(V4ScreenPreview{AppOrbStyle::light, placement->get(), palette}); }
};

// The glow's picture moved to each placement of its own draws the screen's rows again and makes no
// layer anew: the preview's shadow is its bezel's own, which no choice changes, so it is not
// composited again.
TEST_F(V4PagesAppearanceTest, TheGlowMovedOverTheScreenMakesNoLayerAnew) {
    // Declared before the renderer, so it is destroyed after the view that points to it.
    ui::Published<PresenceStyle> placement{PresenceStyle::drop};
    ui::ImageRenderer renderer(ui::View(MovingOrb{&placement, light}));
    const ui::Size size{600, 400};
    (void)renderer.render(size, 2, std::nullopt);
    // The first render above, at the top placement, builds the layers; the moves then visit both
    // corners and return to the top.
    for (PresenceStyle next : {PresenceStyle::dropBottomLeft, PresenceStyle::dropBottomRight, PresenceStyle::drop}) {
        placement.set(next);
        const std::uint64_t built = ui::KeptLayer::built();
        (void)renderer.render(size, 2, std::nullopt);
        EXPECT_EQ(ui::KeptLayer::built(), built) << "placement " << static_cast<int>(next);
    }
}

TEST_F(V4PagesAppearanceTest, OnAScreen1512WideTheOrbsPicturesStandAtTheirSizes) {
    // Adding the bezel on both sides leaves the screen exactly its nominal width, so the frames
    // below can be read in the screen's own units.
    const double offered = V4ScreenPreview::screenWidth + 2 * V4ScreenPreview::bezel;
    // The aspect ratio applies to the preview with its bezel, which is then taken off unscaled.
    // With width W, height H and bezel b the screen is H + 2bH/W - 2b high, not simply H.
    const double height =
        offered * V4ScreenPreview::screenHeight / V4ScreenPreview::screenWidth - 2 * V4ScreenPreview::bezel;
    const std::optional<ui::Rect> water =
        onScreen(AppOrbStyle::water, PresenceStyle::dropBottomRight, offered);
    ASSERT_TRUE(water);
    EXPECT_DOUBLE_EQ(water->size.width, 82.5);
    // 1429.5 + 82.5 = 1512, so the drop touches the right edge.
    EXPECT_DOUBLE_EQ(water->origin.x, 1429.5);
    EXPECT_NEAR(water->maxY(), height, 1e-9) << "the flat-based drop stands on the screen's bottom edge";
    const std::optional<ui::Rect> glow = onScreen(AppOrbStyle::light, PresenceStyle::drop, offered);
    ASSERT_TRUE(glow);
    EXPECT_DOUBLE_EQ(glow->size.width, 560);
    // (1512 - 560) / 2 = 476, so the glow is centred, and it starts at the very top.
    EXPECT_DOUBLE_EQ(glow->origin.x, 476);
    EXPECT_DOUBLE_EQ(glow->origin.y, 0);
    const std::optional<ui::Rect> left = onScreen(AppOrbStyle::light, PresenceStyle::dropBottomLeft, offered);
    ASSERT_TRUE(left);
    EXPECT_DOUBLE_EQ(left->origin.x, 0);
    // In a corner the glow's picture begins 360 above the screen's bottom edge.
    EXPECT_NEAR(left->origin.y, height - 360, 1e-9);

    // At the page's own sizes too, in either corner.
    for (const double shown : {600.0, 300.0}) {
        // Here the widths include the bezel, which keeps its thickness while the screen shrinks,
        // so the bottom edge is worked out again for each.
        const double screen =
            shown * V4ScreenPreview::screenHeight / V4ScreenPreview::screenWidth - 2 * V4ScreenPreview::bezel;
        for (const PresenceStyle corner : {PresenceStyle::dropBottomLeft, PresenceStyle::dropBottomRight}) {
            const std::optional<ui::Rect> drop = onScreen(AppOrbStyle::water, corner, shown);
            ASSERT_TRUE(drop) << shown;
            EXPECT_NEAR(drop->maxY(), screen, 1e-9) << shown;
        }
    }

    const std::optional<ui::Rect> notch =
        onScreen(AppOrbStyle::water, PresenceStyle::barIcon, offered, "screen-preview-notch");
    ASSERT_TRUE(notch);
    EXPECT_NEAR(notch->size.width, 0.122 * 1512, 1e-9);
    // 0.122 * 1512 is 184.464, which leaves 663.768 on either side.
    EXPECT_NEAR(notch->origin.x, (1512 - 0.122 * 1512) / 2, 1e-9) << "centred, hanging from the top";
    EXPECT_NEAR(notch->origin.y, 0, 1e-9);
    const std::optional<ui::Rect> window =
        onScreen(AppOrbStyle::water, PresenceStyle::barIcon, offered, "screen-preview-window");
    ASSERT_TRUE(window);
    // 0.3 of the width on the left and 0.4 for the window leave 0.3 on the right, so it is centred
    // across; downwards it covers 0.4 to 0.84 of the height.
    EXPECT_NEAR(window->origin.x, 0.3 * 1512, 1e-9);
    EXPECT_NEAR(window->origin.y, 0.4 * height, 1e-9);
    EXPECT_NEAR(window->size.width, 0.4 * 1512, 1e-9);
    EXPECT_NEAR(window->size.height, 0.44 * height, 1e-9);
}

} // namespace
} // namespace marlet
