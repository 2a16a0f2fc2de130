/*
 * Checks how the bead looks and behaves in its two styles: a still drop for water, and for light
 * an orb page fed with scripts by a timer. The style goes through the defaults and reaches the
 * bead when the bar is shown or refreshBeadStyle() is called on a visible bar. Tests hold one
 * reference to the controller's bead while the bar expands, collapses, hides and changes style,
 * and read the effects from the view tree, the page's script list or rendered pixels. The message
 * card, the colours after an appearance change and the drop's drawing are covered too.
 */
#include "design/MarletTextPalette.hpp"
#include "design/Water.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionCommandBeadView.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"
#include "quick/QuickActionSurfaceView.hpp"
#include "quick/tests/QuickActionTestSelections.hpp"
#include "settings/OrbStyle.hpp"
#include "tests/support/AppUiTest.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Panel = QuickActionPanelController;
using State = Panel::State;
using A = QuickActionID;
using Bead = QuickActionSelectionBeadView;

class QuickActionBeadViewTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    void SetUp() override {
        // Gives the light style a page to load, and must exist before a bar is shown. An empty
        // canvas is enough, as the tests read the scripts sent to the page and not what it paints.
        bundle.writeResource("cursor-orb/index.html", "<canvas></canvas>");
        for (auto action : allQuickActionIDs()) {
            QuickActionBarMetrics::widthCache()[action] = 80;
        }
        launch("com.example.Notes", "Notes");
        selection = testing::notesSelection("hello");
    }
    // Writes the default and nothing more. Call it before showBar(), or follow it with
    // refreshBeadStyle() when the bar is already visible.
    void useStyle(AppOrbStyle style) {
        platform::Defaults::standard().set(std::string(OrbStyle::key),
                                           std::string(style == AppOrbStyle::water ? "water" : "light"));
    }
    void showBar() {
        bar.show(selection, {A::improve});
        clock.runUntilIdle();
    }
    std::string subtree(std::string_view id) {
        const ui::Node* n = bar.host()->find(id);
        return n ? ui::dumpTree(*n) : std::string("none");
    }

    Panel& bar = Panel::shared();
    QuickActionSelection selection;
};

// The drop rests at opacity 0.82 while collapsed and goes to 1 in the expanded bar, by a fade and
// not by a running animation.
TEST_F(QuickActionBeadViewTest, AWaterBeadRunsNoTimerAndFadesWithTheBar) {
    useStyle(AppOrbStyle::water);
    showBar();
    const Bead& bead = bar.selectionBead();
    EXPECT_EQ(bead.style(), AppOrbStyle::water);
    EXPECT_NE(bar.host()->find("quick-action-bead-drop"), nullptr);
    EXPECT_DOUBLE_EQ(bead.dropOpacity(), 0.82);
    bar.expand();
    clock.runUntilIdle();
    EXPECT_DOUBLE_EQ(bead.dropOpacity(), 1);
    EXPECT_DOUBLE_EQ(bead.dropFade(), 0.15);
    // A whole second passes so that a timer started late by the expansion would be noticed too.
    clock.advance(1);
    EXPECT_FALSE(bead.isAnimating());
    EXPECT_FALSE(bead.orb().webView()) << "the orb page is never loaded for a drop";

    // Set before the toggle, because the fade length is settled when the state changes. The
    // opacity still ends at 0.82; what differs is that the fade takes 0 s in place of 0.15.
    desktop.workspace().setReduceMotion(true);
    bar.toggle();
    clock.runUntilIdle();
    EXPECT_DOUBLE_EQ(bead.dropOpacity(), 0.82);
    EXPECT_DOUBLE_EQ(bead.dropFade(), 0) << "at once with reduce motion";
}

TEST_F(QuickActionBeadViewTest, ALightBeadFeedsTheOrbWhileShownAndKeepsItThroughAMove) {
    useStyle(AppOrbStyle::light);
    showBar();
    const Bead& bead = bar.selectionBead();
    ASSERT_TRUE(bead.isAnimating());
    EXPECT_EQ(bead.orb().mode(), CursorOrbMode::dictation);
    // Kept for the whole test: comparing it later shows that the same page survived the move into
    // the bar, and its script list can still be read once the bead has let go of it.
    const auto page = bead.orb().webView();
    ASSERT_TRUE(page) << "the listening page is loaded";
    // A short run-in before counting, so that scripts sent while loading stay out of the measured
    // second. The count may be off by one because a tick can fall on either end of the interval.
    clock.advance(0.1);
    const auto before = page->scripts().size();
    clock.advance(1);
    EXPECT_NEAR(static_cast<double>(page->scripts().size() - before), 30, 1) << "30 Hz";
    EXPECT_EQ(page->scripts().back(), "window.updateCursorOrb('listening', 0.2, false)");
    bar.expand();
    clock.runUntilIdle();
    EXPECT_TRUE(bead.isAnimating());
    EXPECT_EQ(bead.orb().webView(), page) << "moving into the bar unloads nothing";
    EXPECT_DOUBLE_EQ(bead.orb().presentationOpacity(), 1);
    bar.toggle();
    clock.runUntilIdle();
    EXPECT_DOUBLE_EQ(bead.orb().presentationOpacity(), 0.82);

    bar.hide();
    EXPECT_FALSE(bead.isAnimating());
    EXPECT_FALSE(bead.orb().webView()) << "hiding unloads the page";
    // Counted after hiding, through the kept page. A feed that was still running would add about
    // 30 scripts in the second that follows.
    const auto stopped = page->scripts().size();
    clock.advance(1);
    EXPECT_EQ(page->scripts().size(), stopped);
}

// A light bead shows the orb page's orb, drawn by the view: a lit body on the bead and its halo
// reaching out over the square around it.
TEST_F(QuickActionBeadViewTest, ALightBeadDrawsTheOrbOverTheSquareAroundIt) {
    // This bead belongs to no panel, so nobody expands it for the test; setExpanded(true) puts it
    // in the state it has in the open bar before it is drawn.
    auto bead = Bead::make(AppOrbStyle::light);
    bead->setExpanded(true);
    clock.runUntilIdle();
    const double side = Bead::orbPageSide;
    // The inner frame lays the bead out at its own size and the outer one centres it in the larger
    // page square, leaving room for the halo to spill over. At scale 1 a pixel is a point, and on
    // white any channel below 1 comes from the orb.
    const ui::Bitmap drawn =
        ui::ImageRenderer(bead->view()
                              .frame(QuickActionBarMetrics::orbSize, QuickActionBarMetrics::orbSize)
                              .frame(side, side))
            .render({side, side}, 1, ui::Color::white());
    const ui::Rgba body = drawn.pixel(48, 48);
    EXPECT_LT(body.r, 0.8) << "the lit body on the bead: " << body.hex();
    EXPECT_GT(body.b, 0.9) << body.hex();
    // 30 pt right of the middle, where the halo is faint: a slight drop in red below white is
    // enough.
    const ui::Rgba halo = drawn.pixel(48 + 30, 48);
    EXPECT_LT(halo.r, 0.97) << "the halo beyond the bead's square: " << halo.hex();
    EXPECT_EQ(drawn.pixel(2, 2).hex(), "#FFFFFF") << "nothing past the halo";
}

TEST_F(QuickActionBeadViewTest, AStyleChangeRestylesTheShownBead) {
    useStyle(AppOrbStyle::light);
    showBar();
    const Bead& bead = bar.selectionBead();
    ASSERT_TRUE(bead.isAnimating());
    // Writing the default leaves the shown bead as it is until refreshBeadStyle() runs. The bead
    // object is restyled in place, so the reference taken above stays good through both changes.
    useStyle(AppOrbStyle::water);
    bar.refreshBeadStyle();
    clock.runUntilIdle();
    EXPECT_FALSE(bead.isAnimating());
    EXPECT_NE(bar.host()->find("quick-action-bead-drop"), nullptr);
    useStyle(AppOrbStyle::light);
    bar.refreshBeadStyle();
    clock.runUntilIdle();
    EXPECT_TRUE(bead.isAnimating()) << "back to light while in a window";
    EXPECT_NE(bar.host()->find("quick-action-bead-orb"), nullptr);

    // With the bar hidden, the refresh changes nothing: the default now says water, but the bead
    // still reports light.
    bar.hide();
    useStyle(AppOrbStyle::water);
    bar.refreshBeadStyle();
    EXPECT_EQ(bead.style(), AppOrbStyle::light) << "a hidden bar keeps its bead until the next show";
}

// The card draws an orb even though the style is water, and it is not the bar's own bead, which
// has stopped animating by then.
TEST_F(QuickActionBeadViewTest, TheMessageCardShowsTheOrbWhateverTheStyle) {
    useStyle(AppOrbStyle::water);
    showBar();
    bar.showMessage(InterfaceText::verbatim("Скопировано"), InterfaceText::verbatim("Notes"));
    clock.runUntilIdle();
    EXPECT_NE(bar.host()->find("quick-action-bead-orb"), nullptr);
    EXPECT_EQ(bar.host()->find("quick-action-bead-drop"), nullptr);
    EXPECT_FALSE(bar.selectionBead().isAnimating()) << "the bar's bead left with the bar";
    const ui::Node* title = bar.host()->find("quick-action-message-title");
    const ui::Node* detail = bar.host()->find("quick-action-message-detail");
    ASSERT_TRUE(title && detail);
    // The two lines are centred in the 72-pt card: 17 + 18 + 4 + 16 + 17 = 72. Across, 52 + 222
    // leaves 12 pt to the edge at 286.
    EXPECT_EQ(title->frame(), (ui::Rect{{52, 17}, {222, 18}}));
    EXPECT_EQ(detail->frame(), (ui::Rect{{52, 39}, {222, 16}}));
    // The scheme changes while the card stays up, so the lines must pick up new colours without
    // being shown again. The palette is rebuilt in each pass because the expected hex depends on
    // the scheme.
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        ui::Hosting::current().setSystemColorScheme(scheme);
        clock.runUntilIdle();
        const MarletTextPalette text{scheme == ui::ColorScheme::dark};
        const std::string titleLine = subtree("quick-action-message-title");
        const std::string detailLine = subtree("quick-action-message-detail");
        EXPECT_NE(titleLine.find("font=14 semibold fg=" + text.title().resolve(scheme, {}).hex()),
                  std::string::npos)
            << titleLine;
        EXPECT_NE(detailLine.find("font=12 regular fg=" + text.secondary().resolve(scheme, {}).hex()),
                  std::string::npos)
            << detailLine;
    }
}

TEST_F(QuickActionBeadViewTest, AnAppearanceChangeRecoloursEverySurfaceAtOnce) {
    showBar();
    bar.expand();
    clock.runUntilIdle();
    // Light comes second, so that pass must replace the colours the dark one has just put on the
    // same open bar.
    for (const ui::ColorScheme scheme : {ui::ColorScheme::dark, ui::ColorScheme::light}) {
        ui::Hosting::current().setSystemColorScheme(scheme);
        clock.runUntilIdle();
        const Water w = quickActionWater(scheme);
        const std::string wash = ui::Rgba(w.wash().resolve(scheme, {})).hex();
        const std::string tint = MarletTextPalette{w.dark}.tint().resolve(scheme, {}).hex();
        const std::string separator = subtree("quick-action-separator");
        EXPECT_NE(separator.find("fill=" + wash), std::string::npos) << separator;
        const std::string copy = subtree("quick-action-copy");
        EXPECT_NE(copy.find("font=12 regular fg=" + tint), std::string::npos) << copy;
    }
}

// A still image of one colour, as the bead shader would give it.
std::shared_ptr<const BeadImage> solidImage(double scale) {
    auto image = std::make_shared<BeadImage>();
    // A square of 35 pt: at scale 2 that is 70 pixels a side, 4900 pixels and 19600 bytes.
    image->pixelWidth = image->pixelHeight = static_cast<int>(35 * scale);
    image->pointSize = 35;
    // Sized in pixels first and then in bytes, four to a pixel. Both steps fill with zero, so
    // green and blue stay 0 and the loop sets just red and alpha.
    image->rgba.assign(static_cast<std::size_t>(image->pixelWidth * image->pixelHeight), 0);
    image->rgba.resize(image->rgba.size() * 4);
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        // 200 of 255 is about 0.78, which is why the drawn image is expected to have red above
        // 0.7.
        image->rgba[i] = 200;     // r
        image->rgba[i + 3] = 255; // a
    }
    return image;
}

TEST_F(QuickActionBeadViewTest, TheDropDrawsTheImageElseTheVectorDrop) {
    EXPECT_DOUBLE_EQ(QuickActionCommandBeadView::shadowInset(35), 2) << "a centred 31-pt circle";
    // A null image is what makes the view fall back to its vector drawing.
    QuickActionCommandBeadView vector{[](double) { return std::shared_ptr<const BeadImage>(); }};
    auto drawn = ui::ImageRenderer(ui::View(vector)).render({35, 35}, 2);
    // Points on the ring (radius 8.6 around the middle; y grows downwards in the picture).
    auto ring = [&](double degrees) {
        // Turns an angle, counted anticlockwise from the right, into a pixel of the picture drawn
        // at scale 2. For 100° the point is about (16.0, 9.0), so pixel (32, 18), just left of the
        // top. The sine is subtracted because y grows downwards.
        const double a = degrees * std::numbers::pi / 180;
        return drawn.pixel(static_cast<int>(std::lround((17.5 + 8.6 * std::cos(a)) * 2)),
                           static_cast<int>(std::lround((17.5 - 8.6 * std::sin(a)) * 2)));
    };
    const auto teal = ring(100);
    const auto blue = ring(210);
    const auto violet = ring(300);
    // Loose channel limits tell the hues apart without tying the test to exact gradient values.
    EXPECT_GT(teal.g, 0.8);
    EXPECT_GT(teal.g, teal.r + 0.3);
    EXPECT_GT(blue.b, 0.9);
    EXPECT_LT(blue.r, 0.6);
    EXPECT_GT(violet.r, 0.65);
    EXPECT_GT(violet.b, 0.9);
    const auto gap = ring(340); // between violet and the spark at −7°
    EXPECT_LT(gap.g, 0.4);
    const auto stem = drawn.pixel(35, 35);
    EXPECT_GT(stem.r, 0.7) << "the text cursor's white stem in the middle";

    QuickActionCommandBeadView imaged{solidImage};
    auto withImage = ui::ImageRenderer(ui::View(imaged)).render({35, 35}, 2);
    const auto middle = withImage.pixel(35, 35);
    EXPECT_GT(middle.r, 0.7);
    // The vector drop has a white stem at this very pixel, so a green value near 0 shows that the
    // image replaces the drawing and does not lie under it. The pixel at (40, 25) checks the same
    // away from the middle, where blue would give the drop away.
    EXPECT_LT(middle.g, 0.1) << "nothing is drawn over the image";
    EXPECT_LT(withImage.pixel(40, 25).b, 0.1);
}

} // namespace
} // namespace marlet
