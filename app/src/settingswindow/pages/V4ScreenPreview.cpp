/*
 * Draws a small desktop screen showing where the chosen orb would sit, and in which design.
 * ScreenPreviewFit first settles a size with the screen's proportions; the body then takes off the
 * bezel and hands the remaining width and height to the helpers, which place their parts as
 * fractions of them. The orb's place comes from V4ScreenPreview::orbPlace, kept apart from its
 * drawing in previewOrb. The layers go from wallpaper through menu bar and window to the orb on
 * top.
 */
#include "settingswindow/pages/V4ScreenPreview.hpp"

#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "presence/MarletPreviewArtwork.hpp"
#include "settings/keys/V4Orb.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The screen's proportions kept inside whatever is offered, the width first.
struct ScreenPreviewFit {
    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews&) const {
        const double ratio = V4ScreenPreview::screenHeight / V4ScreenPreview::screenWidth;
        // A missing or infinite width falls back to a third of the real screen. A finite height
        // can then just narrow the result: with a ratio of 0.625, an offer of 300 by 150 gives
        // min(300, 150 / 0.625) = 240 wide and 150 high.
        double width = proposal.width.value_or(V4ScreenPreview::screenWidth / 3);
        if (!std::isfinite(width)) {
            width = V4ScreenPreview::screenWidth / 3;
        }
        if (proposal.height && std::isfinite(*proposal.height)) {
            width = std::min(width, *proposal.height / ratio);
        }
        return {width, width * ratio};
    }
    void placeSubviews(ui::Rect bounds, ui::ProposedSize, ui::LayoutSubviews& subviews) const {
        for (const ui::LayoutSubview& child : subviews) {
            child.place(bounds.origin, ui::ProposedSize::of(bounds.size));
        }
    }
};

ui::Color previewHex(std::uint32_t rgb, double opacity = 1) {
    return ui::Color::hex(rgb, opacity);
}

// The centre is in unit coordinates and may lie outside 0 to 1. For {0.18, 1.1} the farther side
// is 0.82 of the width and 1.1 of the height, and the distance is the hypotenuse of the two.
double farthestCorner(ui::UnitPoint center, double width, double height) {
    const double x = std::max(center.x, 1 - center.x) * width;
    const double y = std::max(center.y, 1 - center.y) * height;
    return std::hypot(x, y);
}

ui::View previewGlow(std::uint32_t rgb, double opacity, double fadeAt, ui::UnitPoint center, double width,
                     double height) {
    // The glow fades to the same colour at zero opacity, so the hue holds while it thins out.
    // fadeAt is a share of the distance to the farthest corner, past which nothing more is added.
    return ui::Shape::rectangle().fill(
        ui::RadialGradient{.gradient = {{{previewHex(rgb, opacity), 0}, {previewHex(rgb, 0), fadeAt}}},
                           .center = center,
                           .startRadius = 0,
                           .endRadius = farthestCorner(center, width, height)});
}

// The gradient runs through the centre, tilted 20° from the vertical, over the rectangle's whole
// extent in that direction.
ui::View previewWallpaper(double width, double height) {
    const double s = std::sin(20 * std::numbers::pi / 180);
    const double k = std::cos(20 * std::numbers::pi / 180);
    // The rectangle's extent along the tilted direction, so that the first and last colours fall
    // on opposite corners. At 300 by 200 it is 102.6 + 187.9 = 290.5, which gives dx of about
    // 0.166 and dy of about 0.683. The gradient then runs from (0.334, -0.183) to (0.666, 1.183),
    // beyond the top and bottom edges.
    const double length = std::abs(width * s) + std::abs(height * k);
    const double dx = length * s / (2 * width);
    const double dy = length * k / (2 * height);
    return ui::ZStack(
        ui::Alignment::center(),
        {ui::Shape::rectangle().fill(ui::LinearGradient{.gradient = {{{previewHex(0x1B2A4D), 0},
                                                                      {previewHex(0x2B4476), 0.55},
                                                                      {previewHex(0x5A4556), 1}}},
                                                        .start = {0.5 - dx, 0.5 - dy},
                                                        .end = {0.5 + dx, 0.5 + dy}}),
         previewGlow(0x7A9CCA, 0.45, 0.6, {0.88, 0}, width, height),
         previewGlow(0xFF9433, 0.35, 0.55, {0.18, 1.1}, width, height)});
}

ui::View previewMenuBar(double width, double height) {
    // The sizes here derive from the bar's height. At a screen height of 500 the bar is 12.2 high
    // and the notch 16.3, so the notch hangs below the bar; it comes second in the stack and
    // covers it.
    const double bar = 0.0244 * height;
    auto mark = [bar](double markWidth, double opacity) {
        return ui::Shape::roundedRectangle(2, ui::CornerStyle::continuous)
            .fill(ui::Color::white().opacity(opacity))
            .frame(markWidth, 0.3 * bar);
    };
    ui::View marks = ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                                {mark(0.06 * width, 0.35), ui::Spacer(), mark(0.14 * width, 0.30)})
                         .padding({0, 0.02 * width, 0, 0.02 * width})
                         .frame(width, bar)
                         .background(previewHex(0x080C14, 0.5));
    ui::View notch = ui::Shape::custom("notch",
                                       [](const ui::Rect& rect) {
                                           ui::Path path;
                                           path.addRoundedRect(rect, ui::CornerRadii{0, 0, 7, 7});
                                           return path;
                                       })
                         .fill(ui::Color::black())
                         .frame(0.122 * width, 1.34 * bar)
                         .accessibilityIdentifier("screen-preview-notch");
    return ui::ZStack(ui::Alignment::top(), {marks, notch}).frame(width, height, ui::Alignment::top());
}

ui::View previewWindow(double width, double height) {
    // The space left inside the window after 0.04 of the width is padded on both sides. On a 600
    // by 375 screen this is 117 high and 192 wide, so the text lines are 192, 153.6 and 105.6 wide
    // and 5.85 high. On small previews the height stops at 3 to keep the lines visible.
    const double inner = 0.44 * height - 0.08 * width;
    const double innerWidth = 0.4 * width - 0.08 * width;
    std::vector<ui::View> lines;
    for (const double share : {1.0, 0.8, 0.55}) {
        lines.push_back(ui::Shape::roundedRectangle(2, ui::CornerStyle::continuous)
                            .fill(previewHex(0x10232C, 0.14))
                            .frame(share * innerWidth, std::max(0.05 * inner, 3.0)));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0.07 * inner},
                      std::move(lines))
        .padding(0.04 * width)
        .frame(0.4 * width, 0.44 * height, ui::Alignment::topLeading())
        .background(ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous)
                        .fill(previewHex(0xF5F8F9, 0.93))
                        .shadow(ui::Color::black().opacity(0.35), 10, 0, 8))
        .offset(0.3 * width, 0.4 * height)
        .accessibilityIdentifier("screen-preview-window");
}

ui::View previewOrb(AppOrbStyle style, PresenceStyle placement, double width, double height) {
    const V4ScreenPreview::OrbPlace place = V4ScreenPreview::orbPlace(style, placement, width, height);
    // No picture name means the orb is drawn live as a V4Orb; this is the way the menu bar
    // placement goes.
    if (!place.picture) {
        return ui::View(V4Orb{place.width}).offset(place.origin.x, place.origin.y);
    }
    const std::shared_ptr<const ui::Bitmap> picture = MarletPreviewArtwork::image(*place.picture);
    // A picture that could not be had leaves the orb out and the rest of the preview intact. The
    // width test also guards the division below.
    if (!picture || picture->width() <= 0) {
        return ui::View();
    }
    const double pictureHeight = place.width * picture->height() / picture->width();
    ui::View shown =
        ui::View(ui::Image::bitmap(picture, *place.picture, MarletPreviewArtwork::pixelsPerPoint).resizable())
            .frame(place.width, pictureHeight)
            .accessibilityIdentifier("screen-preview-orb");
    // A place with a height of its own gets the picture set against the bottom of that frame, so
    // it rests on the screen's lower edge whatever its proportions.
    if (place.height) {
        shown = shown.frame(place.width, *place.height, ui::Alignment::bottom());
    }
    return shown.offset(place.origin.x, place.origin.y);
}

} // namespace

V4ScreenPreview::OrbPlace V4ScreenPreview::orbPlace(AppOrbStyle style, PresenceStyle placement, double width,
                                                    double height) {
    // Scales measures given for the full screen width down to the preview. At a third of that
    // width, the water drop's 214 becomes about 71.3 and is centred by halving what is left.
    const double c = width / screenWidth;
    const bool water = style == AppOrbStyle::water;
    // The glow's own frame, laid over the wallpaper with its alpha: the dark variants are that frame
    // already laid over a dark desktop, an opaque rectangle that would hide the wallpaper around it.
    const std::optional<std::string> picture =
        MarletPreviewArtwork::presenceImageName(water, placement, false);
    switch (placement) {
    case PresenceStyle::drop: {
        const double w = (water ? 214 : 560) * c;
        return {picture, w, {(width - w) / 2, 0}, std::nullopt};
    }
    case PresenceStyle::dropBottomLeft:
    case PresenceStyle::dropBottomRight: {
        const double w = (water ? 82.5 : 360) * c;
        const double h = (water ? 127 : 360) * c;
        // The origin is the top left corner, so the frame's own width and height are taken off to
        // reach the right and bottom edges.
        return {picture, w, {placement == PresenceStyle::dropBottomLeft ? 0 : width - w, height - h}, h};
    }
    case PresenceStyle::barIcon:
        return {std::nullopt, 0.016 * width, {0.58 * width, 0.0045 * height}, std::nullopt};
    }
    return {};
}

ui::View V4ScreenPreview::body() const {
    // Copied so that the reader's lambda does not hold this view, which may be gone when the
    // layout calls it.
    const AppOrbStyle shownStyle = style;
    const PresenceStyle shownPlacement = placement;
    ui::View screen = ui::GeometryReader([shownStyle, shownPlacement](const ui::GeometryProxy& proxy) {
        // The bezel is taken off both sides here and put back by the padding at the end. Clamping
        // at zero keeps a very small offer from giving negative sizes.
        const double width = std::max(proxy.size().width - 2 * bezel, 0.0);
        const double height = std::max(proxy.size().height - 2 * bezel, 0.0);
        const ui::Shape glass = ui::Shape::roundedRectangle(5, ui::CornerStyle::continuous);
        // The wallpaper's glows are the costliest drawing of the preview and no choice changes them:
        // kept as one image (a blur too small to move a pixel), so the orb moved over them composites
        // them again instead of drawing them anew. Cut by the glass inside that image and laid under
        // what the glass cuts apart, its edge is the one drawn straight.
        ui::View wallpaper = previewWallpaper(width, height).clipShape(glass).blur(0);
        ui::View orb = previewOrb(shownStyle, shownPlacement, width, height);
        // What a tap on another placement or design shows is decoded off the main thread meanwhile.
        MarletPreviewArtwork::readAheadPresenceImages();
        return ui::ZStack(ui::Alignment::topLeading(),
                          {previewMenuBar(width, height), previewWindow(width, height), std::move(orb)})
            .frame(width, height, ui::Alignment::topLeading())
            .clipShape(glass)
            .background(wallpaper)
            .padding(bezel);
    });
    // The shadow is the bezel's alone, kept as a layer of its own: the orb moved over the screen draws
    // the screen's rows again without compositing the shadow again.
    return ui::CustomLayout(ScreenPreviewFit{}, {screen})
        .background(ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous)
                        .fill(previewHex(0x16181C))
                        .shadow(previewHex(0x10232C, 0.22), 13, 0, 10))
        .accessibilityIdentifier(std::string(identifier));
}

} // namespace marlet
