/*
 * Draws one feature of the tour as a tile: a white symbol on a tinted square, with the title
 * below. The body builds both parts from the feature and dims the finished stack as a whole when
 * the feature is unavailable.
 */
#include "onboarding/views/OnboardingFeatureTile.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

ui::View OnboardingFeatureTile::body(ui::Context&) const {
    const ui::Shape square = ui::Shape::roundedRectangle(14, ui::CornerStyle::continuous);
    // The frame comes before the background so that the gradient fills all 48 by 48 points and not
    // just the symbol's own bounds.
    ui::View icon = ui::Image::system(feature.symbol)
                        .font(ui::Font::system(20, ui::FontWeight::semibold, ui::FontDesign::rounded))
                        .foreground(ui::Color::white())
                        .frame(48, 48)
                        .background(square.fill(ui::LinearGradient{
                            ui::Gradient{{{feature.tint, 0}, {feature.tint.opacity(0.7), 1}}},
                            ui::UnitPoint::topLeading(), ui::UnitPoint::bottomTrailing()}))
                        .overlay(square.stroke(ui::Color::white().opacity(0.28), {.lineWidth = 0.8}))
                        .shadow(feature.tint.opacity(w.dark ? 0.3 : 0.26), 8, 0, 4)
                        .accessibilityHidden();
    ui::View title = ui::Text(feature.title)
                         .font(ui::Font::system(12, ui::FontWeight::medium))
                         .foreground(w.ink())
                         .multilineTextAlignment(ui::TextAlignment::center)
                         .lineLimit(2)
                         .fixedSize(false, true);
    // Top alignment keeps the squares level when neighbouring titles take one line and two. The
    // opacity covers the shadow too: 0.3 in a dark look becomes 0.3 * 0.55 = 0.165.
    return ui::VStack({.spacing = 9}, {icon, title})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::top()})
        .opacity(feature.available ? 1 : unavailableOpacity)
        .accessibilityElement(ui::AccessibilityChildren::combine);
}

} // namespace marlet
