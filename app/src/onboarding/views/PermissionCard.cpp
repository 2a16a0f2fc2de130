/*
 * Draws a permission as a row of badge, texts and, while it is not granted, an action button,
 * inside a rounded frame. The static helpers hold no state and build the frame, the badge and the
 * button from a `Water` and their arguments, so another card can use them and look the same;
 * `body` combines them for this one.
 */
#include "onboarding/views/PermissionCard.hpp"

#include "onboarding/views/OnboardingActionSurface.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {
namespace {

// Only the dark flag of `w` is carried over; the plain colours come from a new skin, not from `w`
// itself.
Water plainOf(const Water& w) {
    return OnboardingSkin{w.dark}.plain();
}

} // namespace

// The card takes the full width offered and grows with its content above `minHeight`. The stroke
// is laid over the content, so it must not take hits, or it could catch clicks meant for the
// button beneath.
ui::View PermissionCard::chrome(ui::View content, const Water& w, ui::Alignment alignment) {
    const ui::Shape card = ui::Shape::roundedRectangle(20, ui::CornerStyle::continuous);
    return content.padding(18)
        .frame({.maxWidth = ui::infinity, .minHeight = minHeight, .alignment = alignment})
        .background(card.fill(OnboardingSkin::cardFill(w.dark, 0.86, 0.82).opacity(0.86)))
        .overlay(card.stroke(plainOf(w).fill(), {.lineWidth = 0.8}).allowsHitTesting(false));
}

ui::View PermissionCard::badge(std::string glyph, const Water& w) {
    const ui::Color accent = plainOf(w).accent2();
    return ui::Text::verbatim(std::move(glyph))
        .font(ui::Font::system(14, ui::FontWeight::semibold))
        .foreground(accent)
        .frame(44, 44)
        .background(ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous).fill(accent.opacity(0.1)));
}

// The title's insets lie inside `minWidth`: a minimum of 120 leaves at least 120 - 2 * 14 = 92 for
// the title. Without a minimum the title alone sets the width, while equal least and greatest
// heights fix it at 34.
ui::View PermissionCard::actionButton(const InterfaceText& title, const Water& w,
                                      std::function<void()> action, std::optional<double> minWidth) {
    ui::View label =
        ui::Text(title)
            .font(ui::Font::system(12, ui::FontWeight::medium))
            .foreground(ui::Color::white())
            .padding({0, 14, 0, 14})
            .frame({.minWidth = minWidth, .minHeight = 34, .maxHeight = 34})
            .background(ui::View(OnboardingActionSurface{w})
                            .clipShape(ui::Shape::roundedRectangle(11, ui::CornerStyle::continuous)))
            .contentShape(ui::Shape::roundedRectangle(11, ui::CornerStyle::continuous));
    return ui::Button(std::move(label), std::move(action));
}

ui::View PermissionCard::body(ui::Context&) const {
    // Once granted, the tick takes the place of the icon in the same 44-point badge, so the texts
    // beside it keep their place.
    std::vector<ui::View> row{
        badge(granted ? "✓" : icon, w),
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                   {ui::Text(title).font(ui::Font::system(14, ui::FontWeight::semibold)).foreground(w.ink()),
                    ui::Text(detail)
                        .font(ui::Font::system(11, ui::FontWeight::medium))
                        .foreground(w.ink3())
                        .fixedSize(false, true)}),
        ui::Spacer(12)};
    // A granted card has no button at all, so `action` cannot be run from it.
    if (!granted) {
        // The edge repeats the radius of 11 that `actionButton` clips its surface to; the two have
        // to change together for the line to follow the shape.
        const ui::Shape edge = ui::Shape::roundedRectangle(11, ui::CornerStyle::continuous);
        row.push_back(actionButton(button, w, action)
                          .overlay(edge.stroke(plainOf(w).accent2().opacity(0.36), {.lineWidth = 0.8})
                                       .allowsHitTesting(false))
                          .accessibilityIdentifier(std::string(buttonIdentifier)));
    }
    return chrome(ui::HStack({.spacing = 14}, std::move(row)), w, ui::Alignment::center());
}

} // namespace marlet
