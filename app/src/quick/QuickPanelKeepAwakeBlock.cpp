/*
 * Builds the quick panel's keep-awake toggle row and its saved-time link, and carries out the
 * switch behind the toggle. A click on the row passes the opposite of the current value to
 * setKeepAwake, which writes the wanted value to the shared state, calls the keep-awake services
 * and then refreshes the state, directly or from the arming callback. Callbacks hold the state
 * weakly, while the controller is a plain pointer that must be set and alive when a click arrives.
 */
#include "quick/QuickPanelKeepAwakeBlock.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/SettingsWindowOpener.hpp"

namespace marlet {

namespace ui = platform::ui;

// Switching off disarms and refreshes at once, then again after the delay. Switching on hands over
// to arm, whose callback decides whether the change stands. Every service is an optional function,
// so each is tested before its call and a missing one is skipped.
void QuickPanelKeepAwake::setKeepAwake(const std::shared_ptr<QuickPanelState>& state,
                                       QuickPanelController& controller, bool on) {
    const auto& awake = QuickPanelCardServices::shared().keepAwake;
    // A warning left by an earlier failed arming must not stay beside a new attempt.
    state->awakeWarning.set(InterfaceText());
    if (awake.setLidClosedEnabled) {
        awake.setLidClosedEnabled(on);
    }
    state->awakeOn.set(on);
    (void)Log::write(std::string("panel: keep awake ") + (on ? "on" : "off"));
    const std::weak_ptr weak(state);
    if (!on) {
        if (awake.disarm) {
            awake.disarm();
        }
        state->refreshKeepAwake();
        // The weak pointer lets the state go away during the delay; the second refresh then does
        // nothing.
        platform::DispatchQueue::main().asyncAfter(offRefreshDelay, [weak] {
            if (const auto held = weak.lock()) {
                held->refreshKeepAwake();
            }
        });
        return;
    }
    // Runs before arm, so the panel is already closed and the application active when arming
    // begins and a prompt may appear.
    if (awake.needsAdministratorPrompt && awake.needsAdministratorPrompt()) {
        controller.close(false, "other");
        platform::Desktop::current().application().activate();
    }
    if (!awake.arm) {
        state->refreshKeepAwake();
        return;
    }
    awake.arm([weak](QuickPanelCardServices::KeepAwakeArming arming) {
        const auto held = weak.lock();
        if (!held) {
            return;
        }
        // Undoes the lid-closed setting made before arming and releases the hold on the system.
        // The refresh comes after this, so that it reads what the rollback left.
        if (!arming.armed) {
            const auto& services = QuickPanelCardServices::shared().keepAwake;
            if (services.setLidClosedEnabled) {
                services.setLidClosedEnabled(false);
            }
            if (services.holdSystemAwake) {
                services.holdSystemAwake(false);
            }
            // Without a text the warning stays empty, as it was cleared at the start.
            if (arming.failureText) {
                held->awakeWarning.set(*arming.failureText);
            }
        }
        held->refreshKeepAwake();
    });
}

ui::View QuickPanelKeepAwakeBlock::body(ui::Context& context) const {
    const Water w = Water::current(context.environment().colorScheme);
    const auto& st = *state;
    const bool usable = st.awakeUsable.get();
    const bool on = st.awakeOn.get();
    QuickPanelController* owner = controller;
    ui::View row =
        ui::View(TogRow{"zzz", TableText{"quick.awake", "Не уходить в сон"}, st.awakeHint.get(), on, w,
                        [weak = std::weak_ptr(state), owner] {
                            // The new value is the opposite of the one held at the moment of the
                            // click, not of the one this row was drawn with.
                            if (const auto held = weak.lock()) {
                                QuickPanelKeepAwake::setKeepAwake(held, *owner, !held->awakeOn.get());
                            }
                        }})
            .opacity(usable ? 1 : 0.45)
            .disabled(!usable)
            .accessibilityIdentifier("quick-panel-keep-awake");
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {ui::HStack({Cap{TableText{"quick.section.power", "Питание"}, w}, ui::Spacer()})
                           .padding({.bottom = 3}),
                       std::move(row)});
}

ui::View QuickPanelSavedTimeLink::body(ui::Context& context) const {
    const double g = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    const Water w = Water::current(context.environment().colorScheme);
    ui::View label =
        ui::ZStack(ui::Alignment::trailing(),
                   {ui::HStack({.spacing = 7},
                               {ui::Image::system("hourglass").font(type.medium13()).foreground(w.accent()),
                                ui::Text(state->savedTime.get()).font(type.medium13()).foreground(w.ink7())})
                        .frame({.maxWidth = ui::infinity}),
                    ui::Image::system("chevron.forward")
                        .font(type.medium11())
                        .foreground(w.accent().opacity(0.86))
                        .padding({.trailing = 9})})
            .frame({.maxWidth = ui::infinity, .minHeight = QuickPanelMetrics::k27 * g})
            .contentShape(ui::Shape::rectangle());
    const std::string open = Localization::string("stats.sidebar.open", "Открыть статистику");
    return ui::VStack({.spacing = 0}, {ui::Shape::rectangle()
                                           .fill(w.wash().opacity(0.8))
                                           .frame(std::nullopt, 0.5)
                                           .padding(ui::EdgeInsets::horizontal(9 * g)),
                                       ui::Button(std::move(label),
                                                  [owner = controller] {
                                                      // Closing comes first, so the panel is not left in
                                                      // front of the statistics page.
                                                      owner->close(false, "other");
                                                      SettingsWindowOpener::shared().showStatistics();
                                                  })
                                           .help(open)
                                           .accessibilityLabel(open)
                                           .accessibilityIdentifier("quick-panel-saved-time")
                                           .padding({.top = 4 * g, .bottom = 3 * g})});
}

} // namespace marlet
