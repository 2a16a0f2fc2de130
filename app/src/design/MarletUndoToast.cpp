/*
 * Turns the published offer into a card and leads its restore button back to the model. The ring
 * only illustrates the time left: the model's own scheduled check removes the offer, after which
 * `body` returns an empty view.
 */
#include "design/MarletUndoToast.hpp"

#include "common/Localization.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View MarletUndoToast::body(ui::Context& context) const {
    const auto& offer = model->offer.get();
    if (!offer) {
        return {};
    }
    // The offer's id becomes the view's identity, so a newer offer starts with new state and a
    // full ring instead of inheriting a half-empty one. The button holds the model weakly and does
    // nothing once the model is gone.
    return ui::View(MarletUndoToastBody{*offer, Water::current(context.environment().colorScheme),
                                        [weak = std::weak_ptr(model)] {
                                            if (auto shown = weak.lock()) {
                                                shown->undo();
                                            }
                                        }})
        .id(ui::Id(offer->id));
}

ui::View MarletUndoToastBody::body(ui::Context& context) const {
    ui::State<bool> started = context.state(false);
    // The first pass draws a full ring; `onAppear` then sets `started`, and the change of target
    // from 1 to 0 is what animates. For a 5 s offer `left` is 0.6 after 2 s. Starting at 0 would
    // leave nothing to animate.
    double left = context.animated(started.get() ? 0.0 : 1.0, ui::Animation::linear(offer.duration));
    std::vector<ui::View> row{V4Font::styled(ui::Text(offer.text), {.size = 13})
                                  .foreground(water.ink())
                                  .lineLimit(2)
                                  .fixedSize(false, true)};
    // Plain notices arrive with `undoable` false and show text and ring without a button.
    if (offer.undoable) {
        ui::View restore = V4Font::styled(ui::Text(TableText{"undo.restore", "Вернуть"}),
                                          {.size = 13, .weight = ui::FontWeight::semibold})
                               .foreground(water.appearance().recoveryLink);
        row.push_back(ui::Button(restore, undo).accessibilityIdentifier("marlet-undo-restore"));
    }
    row.push_back(ui::Shape::circle()
                      .trim(0, left)
                      .rotation(-90)
                      .stroke(water.ink2(), ui::StrokeStyle{.lineWidth = 1.5, .lineCap = ui::LineCap::round})
                      .frame(12, 12)
                      .accessibilityHidden());
    ui::Shape card = ui::Shape::roundedRectangle(10);
    // The border lies over the whole card, so it has hit testing switched off to let clicks reach
    // the restore button.
    return ui::HStack({.spacing = 12}, row)
        .padding({9, 14, 9, 14})
        .background(card.fill(water.settingsPalette().pop))
        .overlay(card.strokeBorder(water.fill()).allowsHitTesting(false))
        .shadow(ui::Color::black().opacity(water.dark ? 0.35 : 0.12), 10, 0, 3)
        .accessibilityContainer()
        .accessibilityIdentifier("marlet-undo-toast")
        .onAppear([started] { started.set(true); });
}

} // namespace marlet
