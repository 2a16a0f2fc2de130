/*
 * Builds the header's language menu from the list of choices and labels it with the current
 * language. The label reads the interface language from the shared state, and picking an item only
 * passes its code to the callback in the inputs.
 */
#include "onboarding/views/OnboardingLanguageMenu.hpp"

#include "common/AppLanguage.hpp"
#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "design/F.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PullDownMenu.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

// The system choice is a code without a language name of its own to show, so the language reported
// by StatsLocale takes its place before the name is looked up.
std::string OnboardingLanguageMenu::currentName() const {
    const std::string& chosen = in.st->interfaceLanguage.get();
    return AppLanguage::nativeName(chosen == AppLanguage::systemCode ? StatsLocale::language() : chosen);
}

ui::View OnboardingLanguageMenu::body(ui::Context& context) const {
    const Water text = OnboardingSkin::of(context.environment()).text();
    std::vector<ui::MenuEntry> entries;
    // The closure keeps its own copies of the callback and the code, because it runs on a click,
    // after this loop and its reference to the choice are gone.
    for (const AppLanguage::Choice& choice : AppLanguage::choices()) {
        entries.push_back(
            ui::MenuEntry::button("onboarding-language-" + choice.code, AppLanguage::nativeName(choice.code),
                                  [pick = in.actions.pickLanguage, code = choice.code] { pick(code); }));
    }
    ui::View label =
        ui::HStack({.spacing = 7}, {ui::Image::system("globe"),
                                    ui::Text(InterfaceText::written([&] { return currentName(); })),
                                    ui::Image::system("chevron.down")})
            .font(F::medium12())
            .foreground(text.ink());
    return ui::PullDownMenu(label, std::move(entries))
        .fixedSize()
        .accessibilityIdentifier(std::string(identifier))
        .accessibilityLabel(Localization::string("prefs.appLanguage.title", "Язык приложения"));
}

} // namespace marlet
