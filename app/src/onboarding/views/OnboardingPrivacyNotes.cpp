/*
 * Stacks a row for each privacy note and, when an address is present, a link below them. The notes
 * are fetched on every body call, whereas the address is a field that defaults to the checked
 * bundle setting and can be replaced by whoever creates the view.
 */
#include "onboarding/views/OnboardingPrivacyNotes.hpp"

#include "onboarding/views/OnboardingButtonStyles.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

ui::View OnboardingPrivacyNotes::body(ui::Context&) const {
    namespace layout = OnboardingPrivacyLayout;
    const ui::Color accent = OnboardingSkin{w.dark}.plain().accent2();
    std::vector<ui::View> items;
    for (const OnboardingPrivacyCopy::Note& note : OnboardingPrivacyCopy::notes()) {
        // Aligning on the first baseline keeps the symbol beside the first line when a note wraps.
        // The symbol is decoration, so it is hidden from assistive tools.
        items.push_back(
            ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = layout::iconGap},
                       {ui::Image::system(note.symbol)
                            .foreground(accent)
                            .frame(layout::iconWidth, std::nullopt)
                            .accessibilityHidden(),
                        ui::Text(note.text).foreground(w.ink3()).fixedSize(false, true)})
                .id(note.id));
    }
    if (page) {
        // The address is copied into the closure because the click comes after body() has
        // returned. The leading inset of 18 + 8 = 26 points equals a note's icon column plus its
        // gap.
        items.push_back(
            ui::Button(
                ui::Text(InterfaceText::written([&] { return OnboardingPrivacyCopy::moreTitle(); })),
                [address = *page] { platform::Desktop::current().workspace().openURL(address); },
                OnboardingLinkButtonStyle{accent})
                .padding({0, layout::iconWidth + layout::iconGap, 0, 0})
                .accessibilityIdentifier(std::string(linkIdentifier)));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = layout::noteSpacing},
                      std::move(items))
        .font(ui::Font::system(13, ui::FontWeight::medium));
}

} // namespace marlet
