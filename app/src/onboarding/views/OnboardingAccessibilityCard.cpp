/*
 * Draws one permission row and, between the request and the grant, a hint beneath it. The button
 * is there until access is granted, its title follows from requested and handoff, and the hint
 * needs a request without a grant. The card keeps no state of its own, so it moves on only when
 * its owner builds it again with new values.
 */
#include "onboarding/views/OnboardingAccessibilityCard.hpp"

#include "common/AppIdentity.hpp"
#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/PermissionCard.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/MacSystemAppearance.hpp"
#include "settings/SystemSettingsRowPicture.hpp"

namespace marlet {

TableText OnboardingAccessibilityCard::buttonTitle(bool requested,
                                                   std::optional<AccessibilityHandoff> handoff) {
    // An empty handoff compares unequal to systemDialog, so it gets the settings title. With
    // systemDialog the title is "allow" while requested is false and turns into the settings one
    // once it is true.
    if (handoff == AccessibilityHandoff::systemDialog && !requested) {
        return TableText{"onboard.allow", "Разрешить"};
    }
    return TableText{"onboard.openSettings", "Открыть настройки…"};
}

ui::View OnboardingAccessibilityCard::body(ui::Context& context) const {
    // Used just for the hint's text; the badge, the titles, the button and the chrome take their
    // colours from w.
    const Water plain = OnboardingSkin{w.dark}.plain();
    std::vector<ui::View> header{
        PermissionCard::badge(granted ? "✓" : "↗", w),
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                   {ui::Text(TableText{"onboard.ax.title", "Универсальный доступ"})
                        .font(ui::Font::system(14, ui::FontWeight::semibold))
                        .foreground(w.ink()),
                    ui::Text(TableText{"onboard.ax.purpose", "Чтобы печатать там, где стоит курсор"})
                        .font(ui::Font::system(11, ui::FontWeight::medium))
                        .foreground(w.ink3())
                        .fixedSize(false, true)})
            .layoutPriority(1),
        ui::Spacer(8)};
    if (!granted) {
        header.push_back(
            PermissionCard::actionButton(buttonTitle(requested, handoff), w, action, buttonMinWidth)
                .accessibilityIdentifier(std::string(buttonIdentifier)));
    }
    // The header is the only child until the hint joins it, so the spacing of 14 shows only during
    // the hand-off.
    std::vector<ui::View> column{ui::HStack({.spacing = 14}, std::move(header))};
    // Both flags are needed: requested may still be true after the grant, and the hint must then
    // go away together with the button.
    if (!granted && requested) {
        // The picture imitates a window that macOS draws, so its darkness comes from the system's
        // appearance and not from w.dark. The two can differ when the app has its own colour
        // scheme.
        const bool macDark = MacSystemAppearance::isDark(context.environment().colorScheme);
        column.push_back(
            ui::VStack(
                {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                {ui::Text(InterfaceText(TableText{"onboard.ax.turnOn", "Включите %1$@ в открывшемся окне"},
                                        {AppIdentity::current().name}))
                     .font(ui::Font::system(11, ui::FontWeight::medium))
                     .foreground(plain.accent2())
                     .fixedSize(false, true),
                 ui::View(SystemSettingsRowPicture{macDark, OnboardingColor::amber(), std::nullopt})})
                .padding({0, 58, 0, 0})
                .accessibilityIdentifier(std::string(handoffIdentifier)));
    }
    return PermissionCard::chrome(
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14}, std::move(column)), w,
        ui::Alignment::leading());
}

} // namespace marlet
