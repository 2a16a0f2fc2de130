/*
 * Builds the message card by placing a bead and two one-line labels at fixed frames on a rounded
 * sheet, with text colours taken from the current colour scheme.
 */
#include "quick/QuickActionMessageView.hpp"

#include "common/AppLanguage.hpp"
#include "design/MarletTextPalette.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionSurfaceView.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View QuickActionMessageView::body(ui::Context& context) const {
    const MarletTextPalette text{quickActionWater(context.environment().colorScheme).dark};
    // Only the labels get this direction; the frames below are the same for both.
    const auto direction =
        RTL::isActive() ? ui::LayoutDirection::rightToLeft : ui::LayoutDirection::leftToRight;
    // The unlimited maximum size lets a label fill its frame, so that leading alignment puts a
    // short text at the frame's edge and not in its middle.
    auto label = [&](const InterfaceText& value, ui::Font font, ui::Color colour, const char* identifier) {
        return ui::Text(value)
            .font(std::move(font))
            .foreground(colour)
            .lineLimit(1)
            .layoutDirection(direction)
            .frame({.maxWidth = ui::ProposedSize::infinity,
                    .maxHeight = ui::ProposedSize::infinity,
                    .alignment = ui::Alignment::leading()})
            .accessibilityIdentifier(identifier);
    };
    // Frames of the card's y-up drawing: the bead at (12, 21), the title at (52, 37), the detail at
    // (52, 17); the labels are the card's width less 64.
    const double width = size.width - 64;
    // Each top is the card's height less the y-up bottom and the item's height: 72 − 21 − 30 = 21
    // for the bead, 17 for the title, 39 for the detail. The labels are 286 − 64 = 222 wide and
    // end 12 pt before the right edge. Frames and views are listed in the same order.
    return QuickActionSurfaceView(radius,
                                  quickActionPlaced(size,
                                                    {{{12, size.height - 21 - 30}, {30, 30}},
                                                     {{52, size.height - 37 - 18}, {width, 18}},
                                                     {{52, size.height - 17 - 16}, {width, 16}}},
                                                    {bead->view(),
                                                     label(title, QuickActionType::title(), text.title(),
                                                           "quick-action-message-title"),
                                                     label(detail, QuickActionType::label(), text.secondary(),
                                                           "quick-action-message-detail")}))
        .frame(size.width, size.height)
        .accessibilityIdentifier("quick-action-message");
}

} // namespace marlet
