#include "onboarding/views/OnboardingTryOut.hpp"

#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/OnboardingTrialEditor.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingVoiceWave.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {
namespace {

using ui::Color;

bool practiceListening(const OnboardingViewInputs& in) {
    return in.trial->phase() == OnboardingTrialPhase::listening;
}

// The keycap resting and pressed; the looks between follow the press.
struct TryOutKeycapLook {
    Color top, bottom;
    double glowOpacity, glowRadius, dropRadius, dropY, scale, y;
};
constexpr TryOutKeycapLook keycapResting{
    Color::rgb(0.2, 0.23, 0.24), Color::rgb(0.045, 0.052, 0.055), 0.42, 12, 14, 10, 1, 0};
constexpr TryOutKeycapLook keycapPressed{
    Color::rgb(0.46, 0.33, 0.14), Color::rgb(0.2, 0.14, 0.06), 0.85, 22, 6, 4, 0.96, 3};
constexpr double keycapPressSeconds = 0.1;
constexpr double keycapReleaseSeconds = 0.18;

} // namespace

ui::View OnboardingTryOutKey::body(ui::Context& context) const {
    const Water plain = OnboardingSkin::of(context.environment()).plain();
    const bool isListening = practiceListening(in);
    return ui::VStack({.spacing = 13},
                      {OnboardingTryOutKeycap{in},
                       ui::View(OnboardingVoiceWave{isListening ? plain.materialWarm() : plain.accent2(),
                                                    in.motionEnabled && isListening})
                           .opacity(in.trial->isBusy() ? 1 : 0.35)
                           .accessibilityIdentifier("onboarding-tryout-wave")})
        .frame(width, std::nullopt);
}

ui::View OnboardingTryOutKeycap::body(ui::Context& context) const {
    const bool dark = OnboardingSkin::of(context.environment()).dark;
    const bool rightToLeft = isRightToLeft(context.environment());
    const bool down = practiceListening(in);
    const double d = context.animated(
        down ? 1.0 : 0.0, ui::Animation::easeOut(down ? keycapPressSeconds : keycapReleaseSeconds));
    auto mix = [d](double a, double b) { return a + (b - a) * d; };
    const ShortcutBinding key = in.st->dictationKey.get();
    const SettingsHotkeyKeycapPresentation cap = ShortcutBinding::keycap(key);
    const ui::Font glyphFont = key.isModifierOnly() ? ui::Font::system(30, ui::FontWeight::light)
                                                    : ui::Font::system(16, ui::FontWeight::semibold);
    const ui::Font wordFont = rightToLeft ? ui::Font::system(11).withMonospacedDigits()
                                          : ui::Font::system(11, std::nullopt, ui::FontDesign::monospaced);
    std::vector<ui::View> legend{
        ui::Text::verbatim(cap.glyph).font(glyphFont).foreground(Color::white().opacity(0.97))};
    if (!cap.word.empty()) {
        legend.push_back(ui::Text::verbatim(cap.word).font(wordFont).foreground(Color::white().opacity(0.6)));
    }
    const ui::Shape shape = ui::Shape::roundedRectangle(18, ui::CornerStyle::continuous);
    const Color amber = OnboardingColor::amber();
    return ui::VStack({.spacing = 3}, std::move(legend))
        .frame(size.width, size.height)
        .background(shape.fill(
            ui::LinearGradient{ui::Gradient::colors({lerp(keycapResting.top, keycapPressed.top, d),
                                                     lerp(keycapResting.bottom, keycapPressed.bottom, d)}),
                               ui::UnitPoint::top(), ui::UnitPoint::bottom()}))
        .overlay(shape.stroke(amber, {.lineWidth = 2.6}))
        .overlay(shape.inset(2.5).stroke(Color::white().opacity(0.34), {.lineWidth = 0.7}))
        .shadow(amber.opacity(mix(keycapResting.glowOpacity, keycapPressed.glowOpacity)),
                mix(keycapResting.glowRadius, keycapPressed.glowRadius))
        .shadow(Color::black().opacity(dark ? 0.48 : 0.22),
                mix(keycapResting.dropRadius, keycapPressed.dropRadius), 0,
                mix(keycapResting.dropY, keycapPressed.dropY))
        .scaleEffect(mix(keycapResting.scale, keycapPressed.scale),
                     mix(keycapResting.scale, keycapPressed.scale))
        .offset(0, mix(keycapResting.y, keycapPressed.y))
        .accessibilityHidden()
        .accessibilityIdentifier("onboarding-tryout-keycap");
}

std::string OnboardingTryOutColumn::prompt() const {
    const std::string key = ShortcutBinding::displayLabel(in.st->dictationKey.get());
    if (in.st->tapSilent.get()) {
        return Localization::format("onboard.trial.silent",
                                    "Клавиша %1$@ пока не отвечает. Диктовку можно попробовать позже.",
                                    {key});
    }
    return Localization::format("onboard.trial.hold",
                                "Попробуйте: удерживайте %1$@ и диктуйте, затем отпустите.", {key});
}

ui::View OnboardingTryOutColumn::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water plain = skin.plain();
    const Water text = skin.text();
    OnboardingDictationTrial& trial = *in.trial;
    const bool seen = in.st->tapLive.get() || in.st->tapSilent.get();

    std::vector<ui::View> promptLayers{ui::Text(InterfaceText::written([&] { return prompt(); }))
                                           .font(OnboardingFont::heading())
                                           .foreground(text.ink())
                                           .fixedSize(false, true)
                                           .opacity(seen ? 1 : 0)
                                           .accessibilityHidden(!seen)
                                           .accessibilityIdentifier(std::string(promptIdentifier))};
    if (!seen) {
        promptLayers.push_back(
            ui::Spinner()
                .frame(16, 16)
                .accessibilityLabel(Localization::string("onboard.model.loading", "Запускаем голосовой ввод"))
                .accessibilityIdentifier(std::string(spinnerIdentifier)));
    }
    std::vector<ui::View> transcript{OnboardingTrialEditor{trial.textBinding(), !trial.isBusy(), skin.dark}};
    if (trial.text().empty()) {
        transcript.push_back(ui::Text(TableText{"onboard.trial.placeholder", "Ваши слова появятся здесь."})
                                 .font(ui::Font::system(18, ui::FontWeight::regular))
                                 .foreground(text.ink3().opacity(0.75))
                                 .padding(12)
                                 .allowsHitTesting(false)
                                 .accessibilityIdentifier(std::string(placeholderIdentifier)));
    }
    const ui::Shape box = ui::Shape::roundedRectangle(14, ui::CornerStyle::continuous);
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
        {ui::ZStack(ui::Alignment::leading(), std::move(promptLayers)),
         ui::ZStack(ui::Alignment::topLeading(), std::move(transcript))
             .frame({.maxWidth = ui::infinity,
                     .minHeight = transcriptHeight,
                     .maxHeight = transcriptHeight,
                     .alignment = ui::Alignment::topLeading()})
             .background(box.fill(OnboardingSkin::cardFill(skin.dark, 0.86, 0.82)).opacity(0.65))
             .overlay(
                 box.stroke(plain.materialWarm().opacity(0.5), {.lineWidth = 1}).allowsHitTesting(false)),
         ui::Text(InterfaceText::written([&] { return trial.statusText().value_or(""); }))
             .font(ui::Font::system(11, ui::FontWeight::medium))
             .foreground(text.ink3())
             .frame({.maxWidth = ui::infinity,
                     .minHeight = 15,
                     .maxHeight = 15,
                     .alignment = ui::Alignment::leading()})
             .accessibilityIdentifier(std::string(statusIdentifier))});
}

} // namespace marlet
