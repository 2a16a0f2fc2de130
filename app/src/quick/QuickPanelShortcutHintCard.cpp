/*
 * Builds the card with two shortcut tiles side by side and a close button laid over its top
 * trailing corner. The tiles take their keys from the state when the body runs, and the button
 * passes the state on to the row actions.
 */
#include "quick/QuickPanelShortcutHintCard.hpp"

#include "common/Localization.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "quick/QuickPanelCardSurface.hpp"
#include "quick/QuickPanelRowActions.hpp"
#include "quick/QuickShortcutKeyTile.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View QuickPanelShortcutHintCard::body(ui::Context& context) const {
    const double g = layout.geometryScale;
    const Water w = Water::current(context.environment().colorScheme);
    // The label is a closure that can outlive this call, so it holds its own copy of the key.
    const auto tile = [&](const std::optional<ShortcutBinding>& key, const InterfaceText& title) {
        return QuickShortcutKeyTile{ShortcutBinding::keycap(key).glyph, title,
                                    InterfaceText::written([key] { return ShortcutBinding::label(key); }), w,
                                    layout};
    };
    // The trailing padding keeps 29 points free for the 27-point button laid over the tiles, which
    // leaves a gap of 2 at scale 1.
    ui::View tiles =
        ui::HStack({.spacing = 6 * g},
                   {tile(state->dictationKey.get(), TableText{"quick.shortcut.dictation", "Диктовка"}),
                    tile(state->commandKey.get(), TableText{"quick.shortcut.command", "Команда"})})
            .padding({.trailing = 29 * g});
    // The content shape makes the whole square clickable, not just the strokes of the cross.
    ui::View close = ui::Button(ui::Image::system("xmark")
                                    .font(QuickPanelTypography{layout.typographyScale}.medium11())
                                    .foreground(w.ink8())
                                    .frame(27 * g, 27 * g)
                                    .contentShape(ui::Shape::rectangle()),
                                [weak = std::weak_ptr(state)] {
                                    // The view's callback does not keep the state alive; a press
                                    // after its end does nothing.
                                    if (const auto held = weak.lock()) {
                                        QuickPanelRowActions::hideShortcutHint(*held);
                                    }
                                })
                         .help(Localization::string("quick.shortcut.hide", "Скрыть подсказку"))
                         .accessibilityIdentifier("quick-panel-hide-shortcut-hint");
    return ui::ZStack(ui::Alignment::topTrailing(), {std::move(tiles), std::move(close)})
        .padding(QuickPanelMetrics::k6 * g)
        .background(ui::View(QuickPanelCardSurface{ui::Shape::roundedRectangle(11, ui::CornerStyle::continuous)}))
        .padding({0, 8 * g, QuickPanelMetrics::k8 * g, 8 * g});
}

} // namespace marlet
