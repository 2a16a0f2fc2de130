/*
 * Builds the two forms of the quick action bar: a lone bead, and an expanded bar with the bead, a
 * separator and one button per action. The expanded bar takes its frames from QuickActionBarLayout
 * and pairs them with its children by position. Pointer events reach the panel through a link that
 * is resolved when the event arrives and can give null, in which case nothing happens. Hovering
 * and tapping expand, collapse or toggle the panel, while a button runs its action on the panel's
 * current selection.
 */
#include "quick/QuickActionBarView.hpp"

#include "common/AppLanguage.hpp"
#include "design/MarletTextPalette.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickActionBarLayout.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionSurfaceView.hpp"
#include "quick/QuickActionsController.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;

// Built from the raw value and not from the title, which depends on the interface language.
std::string buttonIdentifier(QuickActionID action) {
    return "quick-action-" + std::string(rawValue(action));
}

// Whatever the bead is, its square in the bar or the container is what takes the pointer.
ui::View beadSquare() {
    return ui::Shape::rectangle().fill(ui::Color::clear()).contentShape(ui::Shape::rectangle());
}

// A view type of its own, so that its body receives a context and can read the color scheme;
// QuickActionBarView::body() has none.
struct QuickActionSeparator {
    ui::View body(ui::Context& context) const {
        return ui::Shape::rectangle().fill(quickActionWater(context.environment().colorScheme).wash());
    }
};

// Applies inside a button, to the order of icon and title. The bar's own frames follow beadOnLeft
// and are not mirrored by it.
ui::LayoutDirection quickActionDirection() {
    return RTL::isActive() ? ui::LayoutDirection::rightToLeft : ui::LayoutDirection::leftToRight;
}

} // namespace

ui::View QuickActionButton::body(ui::Context& context) const {
    auto hovered = context.state(false);
    const Water w = quickActionWater(context.environment().colorScheme);
    const ui::Color tint = MarletTextPalette{w.dark}.tint();
    const bool more = actionID == QuickActionID::more;
    const std::string name = title(actionID);
    std::vector<ui::View> content{ui::Image::system(std::string(symbolName(actionID)))
                                      .frame(QuickActionBarMetrics::iconWidth, std::nullopt)
                                      .foreground(tint)
                                      .accessibilityLabel(name)};
    // `more` shows its icon alone, which fits its fixed width: 10 + 15 + 10 = 35 of 38 points.
    if (!more) {
        content.push_back(ui::Text(InterfaceText::written([this] { return title(actionID); }))
                              .font(QuickActionType::label())
                              .foreground(tint)
                              .lineLimit(1));
    }
    const auto shape = ui::Shape::roundedRectangle(7);
    const bool lit = hovered.get();
    // The unbounded maximum size lets the label fill the frame the layout gave the button, so the
    // highlight and the pointer area cover all of it and not just the icon and title.
    auto label = ui::HStack({.spacing = QuickActionBarMetrics::iconSpacing}, std::move(content))
                     .padding(ui::EdgeInsets::horizontal(QuickActionBarMetrics::buttonPadding))
                     .layoutDirection(quickActionDirection())
                     .frame({.maxWidth = ui::ProposedSize::infinity, .maxHeight = ui::ProposedSize::infinity})
                     .background(shape.fill(lit ? w.accentLine() : ui::Color::clear()))
                     .overlay(shape.strokeBorder(lit ? w.wash() : ui::Color::clear(), {.lineWidth = 0.5}))
                     .contentShape(shape);
    // The selection is looked up at the press, not when the button is built, so the action runs on
    // the one the panel holds at that moment. With no panel or no selection the press does
    // nothing.
    auto press = [controller = controller, action = actionID] {
        auto* bar = controller.get();
        if (bar && bar->selection()) {
            QuickActionsController::shared().run(action, *bar->selection());
        }
    };
    return ui::Button(std::move(label), std::move(press))
        .onHover([hovered](bool inside) { hovered.set(inside); })
        .help(hint(actionID))
        .accessibilityLabel(hint(actionID))
        .accessibilityIdentifier(buttonIdentifier(actionID));
}

// Only the size of the frame is used; its origin is dropped because the children are placed in the
// bar's own coordinates.
ui::View QuickActionBarView::assemble(QuickActionPanelLink controller, std::vector<QuickActionID> actions,
                                      bool beadOnLeft, std::shared_ptr<QuickActionSelectionBeadView> bead,
                                      ui::Rect frame) {
    return QuickActionBarView{controller, std::move(actions), beadOnLeft, std::move(bead), frame.size};
}

ui::View QuickActionBarView::body() const {
    const auto layout = QuickActionBarLayout::make(actions, beadOnLeft, size);
    // The bead's frame is listed twice, once for the visible bead and once for the clear square
    // over it that takes taps. Frames and children must keep the same order and number, so a new
    // child needs its frame at the same position.
    std::vector<ui::Rect> frames{layout.beadFrame, layout.beadFrame, layout.separatorFrame};
    auto link = controller;
    std::vector<ui::View> children{
        bead->view(),
        beadSquare()
            .onTap([link] {
                if (auto* bar = link.get()) {
                    bar->toggle();
                }
            })
            .cursor(ui::Cursor::pointingHand)
            .accessibilityIdentifier("quick-action-bar-bead"),
        ui::View(QuickActionSeparator{}).accessibilityIdentifier("quick-action-separator")};
    // The layout was made from these same actions and holds one frame for each, so the index stays
    // in range.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        frames.push_back(layout.actionFrames[i]);
        children.push_back(QuickActionButton{actions[i], controller});
    }
    return QuickActionSurfaceView(radius, quickActionPlaced(size, std::move(frames), std::move(children)))
        .frame(size.width, size.height)
        .onHover([link](bool inside) {
            if (auto* bar = link.get()) {
                // Entering the bar calls off a pending collapse, and leaving it schedules one.
                inside ? bar->cancelCollapse() : bar->scheduleCollapse();
            }
        })
        .accessibilityIdentifier("quick-action-bar");
}

ui::View QuickActionOrbContainer::body() const {
    auto link = controller;
    // 35 + 2 * 30.5 = 96, so the container is larger than the bead and leaves room around it.
    const double side = QuickActionBarMetrics::orbContainerSide;
    return quickActionPlaced({side, side}, {beadFrame, beadFrame},
                             {bead->view(), beadSquare()
                                                .onHover([link](bool inside) {
                                                    auto* bar = link.get();
                                                    // Only entering expands the panel; leaving the
                                                    // collapsed bead has no effect here.
                                                    if (inside && bar) {
                                                        bar->expand();
                                                    }
                                                })
                                                .onTap([link] {
                                                    if (auto* bar = link.get()) {
                                                        bar->toggle();
                                                    }
                                                })
                                                .accessibilityIdentifier("quick-action-collapsed-bead")})
        .frame(side, side);
}

} // namespace marlet
