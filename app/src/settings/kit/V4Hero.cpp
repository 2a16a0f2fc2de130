/*
 * Builds the introduction card from a fixed 56-point icon tile and a text column beside it, then
 * wraps both in the rounded chrome. The tile's glow, border, shadow and icon take their colours
 * from the palette.
 */
#include "settings/kit/V4Hero.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settings/kit/V4RoundedChrome.hpp"

#include <cmath>

namespace marlet {
namespace {

ui::View tile(V4Icon icon, const V4Palette& p) {
    ui::Shape square = ui::Shape::roundedRectangle(18);
    ui::Color mark = p.mark();
    // The glow reaches the tile's lower corners from its centre at 40 % of the height.
    double reach = std::sqrt(28.0 * 28.0 + 33.6 * 33.6);
    // The reach is measured from the centre: 28 is half the side of 56 and 33.6 the 60 % of it
    // below the centre, which gives about 43.7.
    return square
        .fill(ui::RadialGradient{
            ui::Gradient{{{mark.opacity(0.22), 0}, {mark.opacity(0.08), 1}}}, {0.5, 0.4}, 0, reach})
        .overlay(square.strokeBorder(mark.opacity(0.18), {.lineWidth = 1}))
        .shadow(mark.opacity(0.18), 11, 0, 8)
        .overlay(ui::View(V4IconView{icon, 25, 1.7, false}).foreground(p.acc()))
        .frame(56, 56);
}

} // namespace

ui::View V4Hero::body() const {
    // The unlimited width lets the column take what the tile leaves, with its content held at the
    // leading edge.
    ui::View column =
        ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
            {V4Font::styled(ui::Text(title), {.size = 17, .weight = ui::FontWeight::bold, .tracking = -0.015})
                 .fixedSize(false, true)
                 .padding({.bottom = 3}),
             V4Font::styled(ui::Text(text), {.size = 13, .lineHeight = 1.5})
                 .foreground(p.sec())
                 .fixedSize(false, true),
             ui::HStack({.spacing = 8}, {actions}).padding({.top = 10})})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    // The bottom 22 repeats the value of `V4Group::spacing`, so the two have to change together to
    // keep the gaps equal.
    return v4RoundedChrome(
               ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 18}, {tile(icon, p), column})
                   .padding({20, 22, 20, 22}),
               p, std::nullopt, 16)
        .padding({.bottom = 22});
}

} // namespace marlet
