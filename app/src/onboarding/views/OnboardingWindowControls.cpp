/*
 * Hosts the platform's close and minimise buttons inside the view tree and routes their clicks
 * through one coordinator kept in the view's state. A button is wired to the coordinator when it
 * is made, and each update then stores the current closures there, so a click runs the newest ones
 * without the button being made again.
 */
#include "onboarding/views/OnboardingWindowControls.hpp"

#include "common/Localization.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/WindowButtonControl.hpp"

namespace marlet {
namespace {

using WindowButtonKind = ui::WindowButtonControl::Kind;

ui::View windowButton(WindowButtonKind kind,
                      const std::shared_ptr<OnboardingWindowControls::Coordinator>& coordinator,
                      const OnboardingWindowControls& value) {
    const bool closes = kind == WindowButtonKind::close;
    auto made = [kind, closes, coordinator] {
        std::unique_ptr<ui::WindowButtonControl> button = ui::WindowButtonControl::standard(kind);
        // The button's action holds the coordinator weakly, so it does not keep it alive, and a
        // click after the coordinator has gone does nothing.
        std::weak_ptr<OnboardingWindowControls::Coordinator> target = coordinator;
        button->action = [target, closes] {
            if (auto held = target.lock()) {
                closes ? held->closeClicked() : held->minimizeClicked();
            }
        };
        button->identifier = std::string(closes ? OnboardingWindowControls::closeIdentifier
                                                : OnboardingWindowControls::minimizeIdentifier);
        return button;
    };
    // The tooltip is read at every update, so a change of language reaches it.
    auto updated = [coordinator, closes, close = value.close,
                    minimize = value.minimize](ui::WindowButtonControl& button) {
        // Both closures are written whichever button is updated; the two buttons share the
        // coordinator and carry the same view value, so the second write repeats the first.
        coordinator->close = close;
        coordinator->minimize = minimize;
        if (closes) {
            button.tooltip = Localization::string("onboard.close", "Закрыть");
            button.accessibilityLabel = button.tooltip;
        }
    };
    // The padding places the button from the top-leading corner: x is 0 or 20, and y centres it in
    // the 16-point height, which gives 0 for a button 16 points high.
    const double x = closes ? OnboardingWindowControls::closeX : OnboardingWindowControls::minimizeX;
    const double y = (OnboardingWindowControls::size.height - ui::WindowButtonControl::size.height) * 0.5;
    return ui::Hosted<ui::WindowButtonControl>(made, updated).padding(ui::EdgeInsets{y, x, 0, 0});
}

} // namespace

ui::View OnboardingWindowControls::body(ui::Context& context) const {
    // The state keeps one coordinator across `body` runs, so buttons made earlier still point at
    // the object that later updates write to.
    const ui::State<std::shared_ptr<Coordinator>> kept = context.state(std::make_shared<Coordinator>());
    std::vector<ui::View> buttons;
    for (WindowButtonKind kind : {WindowButtonKind::close, WindowButtonKind::miniaturize}) {
        if (ui::StandardWindowButtons::current().offers(kind)) {
            buttons.push_back(windowButton(kind, kept.get(), *this));
        }
    }
    // The buttons lie in a stack on top of each other and each brings its own x, so leaving one
    // out does not shift the other.
    return ui::ZStack(ui::Alignment::topLeading(), std::move(buttons))
        .frame(size.width, size.height, ui::Alignment::topLeading())
        .layoutDirection(ui::LayoutDirection::leftToRight); // the buttons keep their platform order
}

} // namespace marlet
