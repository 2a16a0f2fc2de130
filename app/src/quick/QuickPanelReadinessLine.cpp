/*
 * Draws the readiness line and carries out its button. body() takes the icon, title and hint from
 * the readiness value and adds a button only when that value has an action title. The button
 * passes the readiness it was drawn with to recoverReadiness(), so the click matches the words
 * shown even if the state has changed since. That method closes the panel and then opens the
 * settings page that fits the kind.
 */
#include "quick/QuickPanelReadinessLine.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/SettingsWindowOpener.hpp"

namespace marlet {

namespace ui = platform::ui;
using CardReadinessKind = QuickPanelReadiness::Kind;

std::string QuickPanelReadinessLine::icon(const QuickPanelReadiness& readiness) {
    return readiness.isWaiting() ? "clock" : "exclamationmark.circle";
}

ui::View QuickPanelReadinessLine::body(ui::Context& context) const {
    const double s = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    const Water w = Water::current(context.environment().colorScheme);
    const auto hint = readiness.hint();
    std::vector<ui::View> parts{
        ui::Image::system(icon(readiness))
            .font(type.medium11())
            .foreground(QuickPanelColors::attention())
            .frame(13 * s, 13 * s)
            .accessibilityHidden(),
        ui::Text(InterfaceText::written([&] { return readiness.title(); }))
            .font(type.regular12())
            .foreground(w.ink2())
            .layoutPriority(1),
        ui::Spacer(0),
    };
    // Waiting kinds have no action title, so the line then ends at the spacer.
    if (const auto link = readiness.actionTitle()) {
        // The text is produced by a function that holds its own copy of the readiness, so it does
        // not depend on this view still existing.
        parts.push_back(ui::Button(ui::Text(InterfaceText::written([shown = readiness] {
                                       return shown.actionTitle().value_or("");
                                   }))
                                       .font(type.medium11())
                                       .foreground(w.accent()),
                                   [owner = controller, shown = readiness] {
                                       // Without a controller the button is still drawn, but a
                                       // click does nothing.
                                       if (owner) {
                                           owner->recoverReadiness(shown);
                                       }
                                   })
                            .fixedSize()
                            .help(hint.value_or(readiness.title()))
                            .accessibilityIdentifier("quick-panel-readiness-link"));
    }
    return ui::HStack({.spacing = 7 * s}, std::move(parts))
        .padding({10 * s, 17 * s, 10 * s, 17 * s})
        .accessibilityContainer()
        .accessibilityHint(hint.value_or(""));
}

// A missing microphone permission, for example, shows an Open button whose click closes the panel,
// opens the privacy page and then requests the microphone.
void QuickPanelController::recoverReadiness(const QuickPanelReadiness& readiness) {
    close(false, "readiness recovery opened");
    switch (readiness.kind()) {
    // These five kinds are the ones whose hint points to the Dictation settings, so the page
    // opened here has to agree with hint().
    case CardReadinessKind::modelMissing:
    case CardReadinessKind::modelIncomplete:
    case CardReadinessKind::runtimeUnavailable:
    case CardReadinessKind::preparationFailed:
    case CardReadinessKind::notResponding:
        SettingsWindowOpener::shared().showPage(V4Page::dictation);
        break;
    case CardReadinessKind::permission:
        SettingsWindowOpener::shared().showPage(V4Page::privacy);
        readiness.missingPermission().request();
        break;
    // The remaining kinds offer no button; if passed in, they only close the panel.
    default:
        break;
    }
}

} // namespace marlet
