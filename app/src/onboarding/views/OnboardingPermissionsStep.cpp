/*
 * Lays the permissions step out as two fixed-width halves, explanation on the leading side and
 * permission cards on the other. The body reads the shared permission status and passes plain
 * values into the cards, while their buttons call the request actions supplied with the inputs. It
 * decides nothing about granting and keeps no state of its own.
 */
#include "onboarding/views/OnboardingPermissionsStep.hpp"

#include "common/Localization.hpp"
#include "onboarding/PermissionsStatus.hpp"
#include "onboarding/views/OnboardingAccessibilityCard.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingPrivacyNotes.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/PermissionCard.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

// Changes the wording only: the card is given the same requestMic action whether or not access was
// refused, so telling the two cases apart is left to that action.
TableText OnboardingPermissionsStep::micButtonTitle(bool micDenied) {
    return micDenied ? TableText{"onboard.openSettings", "Открыть настройки…"}
                     : TableText{"onboard.allow", "Разрешить"};
}

ui::View OnboardingPermissionsStep::body(ui::Context& context) const {
    namespace layout = OnboardingPrivacyLayout;
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water text = skin.text();
    // in.permissions is dereferenced without a test and must be set.
    const PermissionsStatus& status = *in.permissions;

    // The heading is held to the column's width but free in height, so a long translation wraps
    // instead of being cut. The no-break space keeps the short conjunction on the same line as the
    // word after it.
    ui::View column =
        ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = layout::columnSpacing},
            {ui::Text(TableText{"onboard.permissions.heading", "Два разрешения, и\u00A0можно диктовать."})
                 .font(OnboardingFont::title().sized(layout::headingSize))
                 .foreground(text.ink())
                 .fixedSize(false, true)
                 .accessibilityIdentifier(std::string(headingIdentifier)),
             OnboardingPrivacyNotes{text}})
            .frame(layout::columnWidth, std::nullopt, ui::Alignment::leading());

    // One shape serves both the fill and the outline, so their corners coincide.
    const ui::Shape block = ui::Shape::roundedRectangle(24, ui::CornerStyle::continuous);
    // The padding lies inside the 530-point block, leaving 490 points for each card.
    ui::View cards =
        ui::VStack({.spacing = 14},
                   {ui::View(PermissionCard{
                                 "●", TableText{"onboard.mic.title", "Микрофон"},
                                 TableText{"onboard.mic.purpose",
                                           "Чтобы слышать вас, когда вы диктуете или записываете встречу"},
                                 status.micGranted.get(), micButtonTitle(status.micDenied.get()), text,
                                 in.actions.requestMic})
                        .accessibilityIdentifier(std::string(micCardIdentifier)),
                    OnboardingAccessibilityCard{status.axGranted.get(), status.isHandoffRaised(),
                                                status.nextHandoff(), text, in.actions.requestAX}})
            .padding(20)
            .frame(cardBlockWidth, std::nullopt)
            .background(block.fill(OnboardingSkin::cardFill(skin.dark, 0.62, 0.78)))
            .overlay(block.stroke(skin.plain().fill(), {.lineWidth = 0.9}).allowsHitTesting(false))
            .shadow(skin.plain().accent2().opacity(skin.dark ? 0.08 : 0.07), 24, 0, 12);

    // The halves and the gap need 354 + 44 + 530 = 928 points, so widening either one must be
    // weighed against the window.
    return ui::HStack({.spacing = 44}, {column, cards});
}

} // namespace marlet
