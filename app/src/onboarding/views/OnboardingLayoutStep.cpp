/*
 * Lays out the layout step as a text column beside the demo scene. The shortcuts are read from the
 * shared state once per body and the same value goes to the description, the example line and the
 * scene, so all three agree on whether the manual fix is free. The skin gives the text colours and
 * also decides the dark or light palette used by the icon, the badge and the scene.
 */
#include "onboarding/views/OnboardingLayoutStep.hpp"

#include "common/V4Text.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingFeatureScene.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingSupportingText.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeFeatureIcon.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/kit/V4Badge2.hpp"

namespace marlet {

// The last value is worked out from the dictation and command keys alone; the polish key is passed
// along but has no part in it. The command key may be absent, and the check receives it as an
// optional.
V4HomeKeys OnboardingLayoutStep::keys() const {
    const ShortcutBinding dictation = in.st->dictationKey.get();
    const std::optional<ShortcutBinding> commands = in.st->commandKey.get();
    return {dictation, commands, in.st->polishKey.get(), false,
            V4HomeKeys::manualFlipAvailable(dictation, commands)};
}

// Takes the keys and the example as arguments and reads no state, so a given pair can be checked
// without building the view. The body passes a newly made example.
std::string OnboardingLayoutStep::exampleLine(const V4HomeKeys& keys,
                                              const std::optional<V4HomeLayoutExample>& example) {
    return V4HomeCopy::hint(V4HomeFeature::layout, keys, true, example).filled();
}

ui::View OnboardingLayoutStep::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water text = skin.text();
    const V4Palette palette(skin.dark, MarletMaterialPalette::current());
    const ui::Color tint = marlet::tint(V4HomeFeature::layout, palette);
    const V4HomeKeys k = keys();
    // One base font serves the whole column: the heading uses it at 15, the headline at 44 and the
    // example at 14, so a change of family or weight here reaches all three.
    const ui::Font demiBold = ui::Font::custom("Avenir Next", 15).weighted(ui::FontWeight::semibold);

    // The stack's own spacing is zero and each child brings its gap as an inset, which lets the
    // example stand 22 points off while the others keep 16.
    ui::View column =
        ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
            {ui::HStack({.spacing = 10},
                        {V4HomeFeatureIcon{std::string(symbolName(V4HomeFeature::layout)), tint, 34, palette},
                         ui::Text(title(V4HomeFeature::layout)).font(demiBold).foreground(text.ink())}),
             ui::Text(V4HomeCopy::typeWithoutCheckingLayout())
                 .font(demiBold.sized(44))
                 .foreground(text.ink())
                 .fixedSize(false, true)
                 .padding({16, 0, 0, 0}),
             OnboardingSupportingText(ui::Text(InterfaceText::written(
                                          [&] { return V4HomeCopy::detail(V4HomeFeature::layout, k); })))
                 .foreground(text.ink3())
                 .accessibilityIdentifier(std::string(descriptionIdentifier))
                 .padding({16, 0, 0, 0}),
             ui::Text(
                 InterfaceText::written([&] { return exampleLine(k, V4HomeLayoutExample::make(false)); }))
                 .font(demiBold.sized(14))
                 .foreground(text.ink())
                 .accessibilityIdentifier(std::string(exampleIdentifier))
                 .padding({22, 0, 0, 0}),
             ui::View(V4Badge2{V4BadgeKind::local, V4Text("on this Mac"), palette})
                 .padding({16, 0, 0, 0})
                 .accessibilityIdentifier(std::string(badgeIdentifier))})
            .frame(textColumnWidth, std::nullopt, ui::Alignment::leading());

    const ui::Shape card = ui::Shape::roundedRectangle(24, ui::CornerStyle::continuous);
    // The card takes the width the column leaves. For the scene's 384-point frame to fit, the step
    // needs 50 + 476 + 34 + 384 + 50 = 994 points. The outline lies over the scene, so it lets
    // clicks through.
    ui::View scene =
        ui::View(OnboardingFeatureScene{V4HomeFeature::layout, k, palette, tint, in.motionEnabled, nullptr})
            .frame({.maxWidth = ui::infinity, .minHeight = 300})
            .background(card.fill(OnboardingSkin::cardFill(skin.dark, 0.62, 0.78)))
            .overlay(card.stroke(skin.plain().fill(), {.lineWidth = 0.9}).allowsHitTesting(false));

    return ui::HStack({.spacing = 34}, {column, scene})
        .padding({0, 50, 0, 50})
        .frame({.maxHeight = ui::infinity});
}

} // namespace marlet
