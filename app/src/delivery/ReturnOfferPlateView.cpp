#include "delivery/ReturnOfferPlateView.hpp"

#include "delivery/ReturnOfferPlate.hpp"
#include "delivery/ReturnOfferPlateCopy.hpp"
#include "design/F.hpp"
#include "design/MarletDialogPrimaryButton.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "design/Water.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

ui::View plateBadge() {
    const auto& brand = MarletMaterialPalette::current().brand;
    const ui::Gradient colours{{{brand[0], 0}, {brand[1], 0.5}, {brand[2], 1}}};
    return ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous)
        .fill(ui::LinearGradient{colours, ui::UnitPoint::topLeading(), ui::UnitPoint::bottomTrailing()})
        .frame(26, 26)
        .overlay(ui::Image::system("text.cursor")
                     .font(F::system(12, ui::FontWeight::semibold))
                     .foreground(ui::Color::white()))
        .accessibilityHidden()
        .accessibilityIdentifier("return-plate-badge");
}

ui::View plateRing(const Water& water, double remaining) {
    const double size = ReturnOfferPlateView::controlSize;
    return ui::ZStack({
                          ui::Shape::circle().stroke(water.fill(), {.lineWidth = 1}),
                          ui::Shape::circle()
                              .trim(0, remaining)
                              .rotation(-90)
                              .stroke(water.dialogAccent(), {.lineWidth = 2, .lineCap = ui::LineCap::round}),
                          ui::Image::system("xmark")
                              .font(F::system(11, ui::FontWeight::semibold))
                              .foreground(water.ink2()),
                      })
        .frame(size, size)
        .contentShape(ui::Shape::circle());
}

} // namespace

ui::View ReturnOfferPlateView::body(ui::Context& context) const {
    const auto& state = plate->state();
    const Water water(context.environment().colorScheme == ui::ColorScheme::dark,
                      MarletMaterialPalette::current(), false);
    std::vector<ui::View> row{plateBadge()};
    if (state.notice) {
        row.push_back(ui::Text(*state.notice)
                          .font(F::semibold13())
                          .foreground(water.ink())
                          .fixedSize(false, true)
                          .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                          .accessibilityIdentifier("return-plate-notice"));
    } else {
        const double remaining =
            context.animated(state.remaining, ui::Animation::linear(ReturnOfferPlateView::ringAnimation));
        row.push_back(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                                 {
                                     ui::Text(ReturnOfferPlateCopy::title())
                                         .font(F::semibold13())
                                         .foreground(water.ink())
                                         .fixedSize(false, true),
                                     ui::Text(ReturnOfferPlateCopy::characters(state.characters))
                                         .font(F::system12())
                                         .foreground(water.ink2())
                                         .monospacedDigits()
                                         .accessibilityIdentifier("return-plate-count"),
                                 })
                          .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()}));
        row.push_back(
            ui::Button(
                ui::Text(ReturnOfferPlateCopy::insert()).font(F::semibold13()).lineLimit(1).fixedSize(),
                insert, MarletDialogPrimaryButton{water, controlSize})
                .accessibilityIdentifier("return-plate-insert"));
        row.push_back(ui::Button(plateRing(water, remaining), close)
                          .help(ReturnOfferPlateCopy::close().resolved())
                          .accessibilityLabel(ReturnOfferPlateCopy::close().resolved())
                          .accessibilityIdentifier("return-plate-close"));
    }
    const ui::Shape card = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(row))
        .padding({10, 12, 10, 10})
        .frame(width, std::nullopt)
        .background(water.backdrop(1))
        .clipShape(card)
        .overlay(card.stroke(water.fill(), {.lineWidth = 0.7}).allowsHitTesting(false))
        .accessibilityIdentifier("return-plate");
}

} // namespace marlet
