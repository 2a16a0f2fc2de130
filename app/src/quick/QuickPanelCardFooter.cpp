/*
 * Builds the bottom row of the quick panel's card and the build button that can sit in its middle.
 * The footer collects its items from left to right, leaving out what is not available, and lays
 * them over a faint background. Clicks either go to the panel controller or to the callbacks in
 * QuickPanelCardServices, which are looked up at the click, so a callback installed after the row
 * was drawn still takes effect. Sizes are multiplied by the layout's geometry scale, so the row
 * grows with the rest of the card.
 */
#include "quick/QuickPanelCardFooter.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "feedback/FeedbackAvailability.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickFootButton.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/V4Page.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View BuildIdentityButton::body(ui::Context& context) const {
    // The hover flag lives in the context's state, not in the struct, because body() is const and
    // the struct holds only its inputs. The onHover handler below writes it.
    ui::State<bool> over = context.state(false);
    const double g = screenLayout.geometryScale;
    const bool hovered = over.get();
    // The build's own words: its version and when it was made.
    const auto line = [&](const std::string& text) {
        // The text is shown verbatim because it is build data, not a key to translate. A long line
        // stays on one row and may shrink to 0.68 of its size.
        return ui::Text::verbatim(text)
            .lineLimit(1)
            .minimumScaleFactor(minimumScale)
            .multilineTextAlignment(ui::TextAlignment::center);
    };
    std::vector<ui::View> lines{line(identity.versionLine)};
    // Without a time the button shows the version line alone; the minimum height below still
    // applies.
    if (identity.timeLine) {
        lines.push_back(line(*identity.timeLine));
    }
    // The same rounded shape serves the hover fill and the hover outline, so the two edges match.
    // At a geometry scale of 1.5 the corner radius is 12.
    const auto shape = ui::Shape::roundedRectangle(8 * g, ui::CornerStyle::continuous);
    ui::View label = ui::VStack({.spacing = 0}, std::move(lines))
                         .font(QuickPanelTypography{screenLayout.typographyScale}.medium11())
                         .foreground(w.ink6().opacity(hovered ? 1 : 0.78))
                         .padding(ui::EdgeInsets::horizontal(6 * g))
                         .frame({.maxWidth = ui::infinity, .minHeight = 33 * g, .alignment = ui::Alignment::bottom()})
                         .background(shape.fill(hovered ? ui::Color::white().opacity(0.06) : ui::Color::clear()))
                         .overlay(shape.strokeBorder(hovered ? w.ink7().opacity(0.32) : ui::Color::clear(),
                                                     {.lineWidth = 0.5}))
                         .contentShape(ui::Shape::rectangle());
    return ui::Button(std::move(label),
                      [owner = controller] {
                          // The panel is closed without animation before the details are asked
                          // for, so it is already off screen when they appear.
                          owner->close(false, "other");
                          const auto& services = QuickPanelCardServices::shared();
                          // Both callbacks are needed, one to gather the details and one to show
                          // them. If either is not installed, the click only closes the panel.
                          if (services.showBuildDetails && services.buildDetails) {
                              services.showBuildDetails(services.buildDetails());
                          }
                      })
        .onHover([over](bool inside) { over.set(inside); })
        .help(QuickPanelBuildIdentity::openDetailsHint())
        .accessibilityLabel(identity.accessibilityLabel)
        .accessibilityIdentifier("quick-panel-build-identity");
}

ui::View QuickPanelCardFooter::body(ui::Context& context) const {
    const double g = layout.geometryScale;
    const Water w = Water::current(context.environment().colorScheme);
    // The handlers capture this pointer by value, not the footer itself, so they do not depend on
    // the footer value outliving body().
    QuickPanelController* owner = controller;
    const auto& identity = QuickPanelCardServices::shared().buildIdentity;
    std::vector<ui::View> items{
        ui::View(QuickFootButton{TableText{"menu.prefs", "Настройки…"}, "gearshape", true, w, layout,
                                 [owner] { owner->openSettings(V4Page::home); }})
            .fixedSize(true, false)
            .accessibilityIdentifier("quick-panel-settings"),
    };
    // The middle item separates settings from the trailing buttons. The build button does this by
    // having no upper limit on its width; a spacer takes its place when the identity is hidden.
    if (identity.isVisible) {
        items.push_back(BuildIdentityButton{identity, w, layout, controller});
    } else {
        items.push_back(ui::Spacer(6 * g));
    }
    // Availability is asked on each render, and the button is left out altogether rather than
    // shown disabled.
    if (FeedbackAvailability::isAvailable()) {
        // The button shows only an icon, so this text goes into the tooltip and the accessibility
        // label instead.
        const InterfaceText send = V4Text("Send feedback");
        items.push_back(ui::View(QuickFootButton{InterfaceText(), "ladybug", false, w, layout,
                                                 [owner] { owner->openFeedback(); }})
                            .fixedSize(true, false)
                            .help(send.resolved())
                            .accessibilityLabel(send.resolved())
                            .accessibilityIdentifier("quick-panel-feedback"));
    }
    // The application name fills the %1$@ placeholder; a name of "Demo" gives "Выйти из Demo" in
    // the Russian text.
    const std::string quitHelp =
        Localization::format("quick.quit", "Выйти из %1$@", {AppIdentity::current().name});
    items.push_back(ui::View(QuickFootButton{InterfaceText(), "power", false, w, layout,
                                             [] {
                                                 // With no quit callback installed, the click does
                                                 // nothing; calling an empty std::function would
                                                 // throw.
                                                 if (const auto& quit = QuickPanelCardServices::shared().quit) {
                                                     quit();
                                                 }
                                             }})
                        .fixedSize(true, false)
                        .help(quitHelp)
                        .accessibilityIdentifier("quick-panel-quit"));
    // The sky tint is twice as strong in the dark scheme, 0.16 against 0.08.
    const auto tint = ui::LinearGradient{
        .gradient = ui::Gradient::colors({ui::Color::clear(), w.sky().opacity(w.dark ? 0.16 : 0.08)})};
    // A unified palette gets the faint white layer alone; otherwise the gradient is stacked with
    // it.
    ui::View behind = w.unified() ? ui::Shape::rectangle().fill(ui::Color::white().opacity(0.022))
                                  : ui::ZStack({ui::Shape::rectangle().fill(ui::Color::white().opacity(0.022)),
                                                ui::Shape::rectangle().fill(tint)});
    return ui::HStack({.alignment = ui::VerticalAlignment::bottom, .spacing = 6 * g}, std::move(items))
        .padding(QuickPanelMetrics::k10 * g)
        .frame({.minHeight = QuickPanelMetrics::k43 * g})
        .background(std::move(behind));
}

} // namespace marlet
