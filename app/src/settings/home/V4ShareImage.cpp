/*
 * Draws the share card by arithmetic instead of letting a stack space its parts. geometry() turns
 * the format and the number of facts into absolute offsets and baselines, colors() picks the
 * palette, and body() places each layer from the card's top left corner with them. The order of
 * the layers is the order of painting: background, glows, orb, texts, fact rows, footer.
 */
#include "settings/home/V4ShareImage.hpp"

#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/keys/V4Orb.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// 86.4 pixels, taken from the card's width and not from u, so the fact rows are 907.2 wide in each
// format while their heights follow u.
constexpr double sideInset = 0.08 * 1080;

// The last stop is the same colour at zero opacity, so the blend changes in opacity alone and
// keeps its hue.
ui::Gradient fading(ui::Color color) {
    return {{{color, 0}, {color.opacity(0), 1}}};
}

// Filled only over the glow's own square: beyond its radius it is clear, and the card is drawn at
// full size on every evaluation of the share sheet.
ui::View glow(ui::Color color, ui::Point center, double radius) {
    // Offsets count from the card's top left corner, so a centre has to be moved up and left by
    // the radius to give the corner of the square.
    return ui::Shape::rectangle()
        .fill(ui::RadialGradient{fading(color), ui::UnitPoint::center(), 0, radius})
        .frame(2 * radius, 2 * radius)
        .offset(center.x - radius, center.y - radius);
}

} // namespace

V4ShareImage::Geometry V4ShareImage::geometry() const {
    Geometry g;
    g.height = pixelSize(format).height;
    // Post and story are limited by the width and get u = 1080 (0.8 × 1350 = 1080, 0.8 × 1920 =
    // 1536); square is limited by its height and gets 864.
    g.u = std::min(0.8 * g.height, g.width);
    g.orbRadius = 0.085 * g.u;
    g.rowHeight = 0.105 * g.u;
    g.rowGap = 0.016 * g.u;
    double n = static_cast<double>(facts.size());
    // 0.552 is the sum of the steps from top to firstRowTop below: 0.17 for the orb, then 0.06,
    // 0.042, 0.15, 0.06 and 0.07. Change one of them and this sum must change too, or the content
    // is no longer centred. n is a double, so n - 1 with no facts is -1 and is held at 0 instead
    // of wrapping.
    double content = 0.552 * g.u + n * g.rowHeight + std::max(n - 1, 0.0) * g.rowGap;
    // Centres the content in the height less 0.1 u kept for the footer. A post with three facts
    // has 970.92 of content, so top = (1350 - 108 - 970.92) / 2 = 135.54. With many facts the
    // lower bound of 0.06 u holds and the rows grow downwards only.
    g.top = std::max(0.06 * g.u, (g.height - 0.1 * g.u - content) / 2);
    g.headlineBaseline = g.top + 2 * g.orbRadius + 0.06 * g.u + 0.042 * g.u;
    g.savedBaseline = g.headlineBaseline + 0.15 * g.u;
    g.monthBaseline = g.savedBaseline + 0.06 * g.u;
    g.firstRowTop = g.monthBaseline + 0.07 * g.u;
    g.footerBaseline = g.height - 0.055 * g.u;
    return g;
}

V4ShareImage::Colors V4ShareImage::colors(bool night) {
    // The values are positional, in the field order of Colors. All nine have the same type, so two
    // swapped entries would still compile.
    if (night) {
        return {
            ui::Color::hex(0x04060D),      ui::Color::hex(0x071118),       ui::Color::hex(0x0A191F),
            ui::Color::hex(0xEEF4F5),      ui::Color::hex(0xD6E0E2, 0.66), ui::Color::hex(0x69D9D2),
            ui::Color::hex(0xFF9433, 0.3), ui::Color::hex(0x2E4B85, 0.55), ui::Color::hex(0xC4E4F0, 0.07)};
    }
    return {ui::Color::hex(0xFCFDFE),      ui::Color::hex(0xECF6F7),      ui::Color::hex(0xE0F0F1),
            ui::Color::hex(0x10232C),      ui::Color::hex(0x526772),      ui::Color::hex(0x1FAAA3),
            ui::Color::hex(0xFF9433, 0.2), ui::Color::hex(0x7A9CCA, 0.3), ui::Color::white().opacity(0.7)};
}

ui::View V4ShareImage::placedText(const InterfaceText& text, double size, ui::FontWeight weight,
                                  ui::Color color, Placement placement, double inset, double baseline,
                                  double bandWidth) {
    ui::Alignment alignment = placement == Placement::centred   ? ui::Alignment::center()
                              : placement == Placement::leading ? ui::Alignment::leading()
                                                                : ui::Alignment::trailing();
    double start = placement == Placement::leading ? inset : 0;
    // The inset narrows the band on one side only. With a band of 1080 and an inset of 135,
    // leading text gets 135 to 1080 and trailing text 0 to 945; centred text ignores the inset.
    double width = placement == Placement::centred ? bandWidth : bandWidth - inset;
    // The offset places the top of the text, so the ascent is taken off the baseline. The metrics
    // must be asked for the same size and weight as the font, or the text leaves its baseline.
    return ui::Text(text)
        .font(ui::Font::system(size, weight))
        .foreground(color)
        .fixedSize()
        .frame(width, std::nullopt, alignment)
        .offset(start, baseline - V4Font::metrics(size, weight).ascent);
}

ui::View V4ShareImage::factRow(std::size_t index, const std::string& value, const std::string& label,
                               const Geometry& g, const Colors& c) {
    // One step is a row and a gap, 113.4 + 17.28 = 130.68 at u = 1080, which matches the height
    // geometry() reserved for the rows. The index also becomes the row's identity, so two facts
    // with equal texts stay apart.
    double top = g.firstRowTop + static_cast<double>(index) * (g.rowHeight + g.rowGap);
    ui::View band = ui::Shape::roundedRectangle(0.028 * g.u, ui::CornerStyle::continuous)
                        .fill(c.rowFill)
                        .frame(g.width - 2 * sideInset, g.rowHeight)
                        .offset(sideInset, top);
    // Value and label use the same inset from opposite edges: 86.4 + 48.6 = 135 at u = 1080.
    // Neither is shortened for the other, so two long texts can meet in the middle.
    double textInset = sideInset + 0.045 * g.u;
    // The card's figures and facts are written in the interface language as the sheet makes the card.
    return ui::ZStack(
               ui::Alignment::topLeading(),
               {band,
                placedText(InterfaceText::verbatim(value), 0.05 * g.u, ui::FontWeight::bold, c.primaryInk,
                           Placement::leading, textInset, top + 0.63 * g.rowHeight, g.width),
                placedText(InterfaceText::verbatim(label), 0.033 * g.u, ui::FontWeight::medium,
                           c.secondaryInk, Placement::trailing, textInset, top + 0.6 * g.rowHeight, g.width)})
        .id(ui::Id(index));
}

ui::View V4ShareImage::body() const {
    Geometry g = geometry();
    Colors c = colors(night);
    double r = g.orbRadius;
    ui::Color warm = ui::Color::hex(0xFF9433);
    // The warm tone holds until 0.6 and then fades to its own clear version, which gives the orb a
    // soft rim inside its frame.
    ui::Gradient orbStops{
        {{ui::Color::hex(0xFFF6E0), 0}, {ui::Color::hex(0xFFC56E), 0.25}, {warm, 0.6}, {warm.opacity(0), 1}}};
    // The two large glows have fixed radii and centres on or just below the bottom edge, so they
    // reach the same distance in each format. The third shares the orb's centre at top + r and
    // spreads to 2.2 r, so it shows around the disc painted over it.
    std::vector<ui::View> layers = {
        ui::Shape::rectangle().fill(ui::LinearGradient{
            {{{c.backgroundTop, 0}, {c.backgroundMiddle, 0.58}, {c.backgroundBottom, 1}}}}),
        glow(c.glowA, {0.12 * g.width, 1.02 * g.height}, 669.6),
        glow(c.glowB, {0.92 * g.width, 1.0 * g.height}, 756),
        glow(ui::Color::hex(0xFFAA50, 0.28), {0.5 * g.width, g.top + r}, 2.2 * r),
        V4Orb::litDisc(orbStops, {0.35, 0.325}).frame(2 * r, 2 * r).offset(g.width / 2 - r, g.top),
        placedText(V4Text("Marlet saved me"), 0.042 * g.u, ui::FontWeight::medium, c.secondaryInk,
                   Placement::centred, 0, g.headlineBaseline, g.width),
        placedText(InterfaceText::verbatim(saved), 0.15 * g.u, ui::FontWeight::bold, c.primaryInk,
                   Placement::centred, 0, g.savedBaseline, g.width),
        placedText(InterfaceText::verbatim(month), 0.04 * g.u, ui::FontWeight::semibold, c.accent,
                   Placement::centred, 0, g.monthBaseline, g.width),
    };
    for (std::size_t i = 0; i < facts.size(); ++i) {
        layers.push_back(factRow(i, facts[i].first, facts[i].second, g, c));
    }
    // The footer hangs from the bottom edge and doesn't move with the number of rows. The address
    // is filled into the translated line, so a translation decides where it stands.
    layers.push_back(placedText(V4Text("%@ · voice typing for Mac").filled({webAddress}), 0.032 * g.u,
                                ui::FontWeight::semibold, c.secondaryInk, Placement::centred, 0,
                                g.footerBaseline, g.width));
    // The frame comes before the clip because the glows run past the card: the left one spans
    // 129.6 ± 669.6, from -540 to 799.2. Clipping to the framed size cuts them at the card's
    // edges.
    return ui::ZStack(ui::Alignment::topLeading(), std::move(layers))
        .frame(g.width, g.height, ui::Alignment::topLeading())
        .clipped()
        .accessibilityIdentifier("share-image");
}

} // namespace marlet
