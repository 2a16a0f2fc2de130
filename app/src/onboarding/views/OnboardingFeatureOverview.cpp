/*
 * Builds a card with a title and a settings hint above a row of tiles made from the list in
 * features(). The body goes through that list in order and gives a tile its feature's id as view
 * identity. Colours come from the environment's skin in two variants: text for the title and the
 * tiles, plain for the hint, the outline and the shadow.
 */
#include "onboarding/views/OnboardingFeatureOverview.hpp"

#include "common/Localization.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

std::vector<OnboardingFeature> OnboardingFeatureOverview::features(const Water& text) {
    // The ids become view identities in body, so they must stay distinct. The layout entry remains
    // in the list even when isAvailable() is false; the flag travels with it to the tile, and the
    // row keeps its length.
    return {
        {"commands", "sparkles", ui::Color::rgb(0.16, 0.64, 0.92),
         TableText{"prefs.keys.command", "Голосовые команды"}},
        {"selection", "text.cursor", ui::Color::rgb(0.42, 0.45, 0.90),
         TableText{"onboard.more.selection", "Действия с выделенным текстом"}},
        {"meetings", "person.2.wave.2.fill", ui::Color::rgb(0.96, 0.52, 0.20),
         TableText{"onboard.more.meetings", "Запись встреч"}},
        {"polish", "text.badge.checkmark", ui::Color::rgb(0.22, 0.68, 0.47),
         TableText{"onboard.ready.polish", "Исправление ошибок"}},
        {"layout", "keyboard", ui::Color::rgb(0.89, 0.37, 0.53),
         TableText{"onboard.ready.layout", "Автоисправление раскладки"}, TypingFixLanguages::isAvailable()},
        {"clipboard", "doc.on.clipboard", text.accent(),
         TableText{"onboard.ready.clipboard", "История буфера обмена"}},
    };
}

ui::View OnboardingFeatureOverview::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water text = skin.text();
    const Water plain = skin.plain();
    // The spacer pushes the hint to the trailing edge. The hint's font and colour are set on its
    // inner stack, so the gear and the sentence share them.
    ui::View header = ui::HStack(
        {ui::Text(TableText{"onboard.more.title", "Marlet умеет больше"})
             .font(OnboardingFont::heading())
             .foreground(text.ink()),
         ui::Spacer(),
         ui::HStack({.spacing = 6},
                    {ui::Image::system("gearshape.fill"),
                     ui::Text(TableText{"onboard.more.settings", "Всё это включается в Настройках."})})
             .font(ui::Font::system(12, ui::FontWeight::medium))
             .foreground(plain.accent2())});
    std::vector<ui::View> tiles;
    // The list is a temporary that lives until the loop ends, and the non-const reference lets its
    // entries be moved into the tiles instead of copied.
    for (OnboardingFeature& feature : features(text)) {
        // Copied before the feature is moved into its tile; read afterwards, the id would come
        // from a moved-from string.
        std::string id = feature.id;
        tiles.push_back(ui::View(OnboardingFeatureTile{std::move(feature), text}).id(std::move(id)));
    }
    const ui::Shape card = ui::Shape::roundedRectangle(24, ui::CornerStyle::continuous);
    // Top alignment keeps the tiles starting on one line even if their heights differ. The outline
    // is laid over the content, so it is left out of hit testing.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 13},
                      {header,
                       ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 8}, std::move(tiles))})
        .padding(18)
        .background(card.fill(OnboardingSkin::cardFill(skin.dark, 0.62, 0.78)))
        .overlay(card.stroke(plain.fill(), {.lineWidth = 0.9}).allowsHitTesting(false))
        .shadow(plain.accent2().opacity(skin.dark ? 0.08 : 0.07), 24, 0, 12)
        .accessibilityIdentifier(std::string(identifier));
}

} // namespace marlet
