/*
 * Turns a preparation phase and a raw download value into a drawn bar, in two stages. The outer
 * view works out the animated fraction and the dot's travel, both free of any width; the geometry
 * reader then supplies the width, and the inner view converts them to points. The sweep hangs on
 * one state flag that is raised when the bar appears.
 */
#include "onboarding/views/OnboardingModelProgress.hpp"

#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Transaction.hpp"

#include <algorithm>

namespace marlet {
namespace {

// The bar once its width is known, with the fill's fraction and how far along it the dot is (0 at
// the leading end, 1 at the fill's end) as they are shown now.
struct OnboardingProgressBar {
    double width = 0;
    double fraction = 0;
    double travel = 0;
    VoiceModelPreparationPhase phase = VoiceModelPreparationPhase::idle;
    Water w;

    ui::View body(ui::Context& context) const {
        using P = OnboardingModelProgress;
        const bool dark = w.dark;
        const bool rightToLeft = isRightToLeft(context.environment());
        // On a bar 252 points wide the smallest fraction gives 252 × 0.025 = 6.3, which is raised
        // to 7 so that the dot fits inside the fill.
        const double fill = std::max(width * fraction, P::leastFill);
        // The dot's own width is taken off so that it stops within the fill: with a fill of 126
        // points it travels at most 119. leastFill equals dot, so the distance is never negative,
        // and at the smallest fill the dot stands still. Lowering leastFill below dot would break
        // this.
        const double sweep = travel * (fill - P::dot);
        const ui::Shape capsule = ui::Shape::capsule(ui::CornerStyle::continuous);
        const bool ready = phase == VoiceModelPreparationPhase::ready;
        std::vector<ui::View> layers{
            capsule.fill(w.wash().opacity(dark ? 0.76 : 0.58)).frame(width, P::height),
            capsule
                .fill(ui::LinearGradient{
                    ui::Gradient::colors({w.accent2().opacity(0.78),
                                          MarletMaterialPalette::currentPrimaryEdge().opacity(0.94),
                                          w.sky().opacity(dark ? 0.92 : 0.72)}),
                    fromLeading(ui::UnitPoint::leading(), rightToLeft),
                    fromLeading(ui::UnitPoint::trailing(), rightToLeft)})
                .frame(fill, P::height)
                .shadow(w.accent2().opacity(ready ? 0.42 : 0.64), ready ? 5 : 8)
                .accessibilityIdentifier("onboarding-model-progress-fill")};
        if (P::isPreparing(phase)) {
            // The stack already places the dot at the leading end, and the offset is a plain
            // horizontal distance, so its sign is turned for right-to-left layouts.
            layers.push_back(ui::Shape::circle()
                                 .fill(ui::Color::white().opacity(0.96))
                                 .frame(P::dot, P::dot)
                                 .shadow(w.accent2().opacity(0.78), 7)
                                 .offset(rightToLeft ? -sweep : sweep, 0)
                                 .accessibilityIdentifier("onboarding-model-progress-dot"));
        }
        return ui::ZStack(ui::Alignment::leading(), std::move(layers))
            .frame(width, P::height, ui::Alignment::leading());
    }
};

} // namespace

// Governs both the drawing of the dot and the start of its sweep; ready and failed have neither.
bool OnboardingModelProgress::isPreparing(VoiceModelPreparationPhase phase) {
    return phase == VoiceModelPreparationPhase::idle || phase == VoiceModelPreparationPhase::downloading ||
           phase == VoiceModelPreparationPhase::verifying || phase == VoiceModelPreparationPhase::loading;
}

double OnboardingModelProgress::fraction(VoiceModelPreparationPhase phase, double value) {
    // From verifying on, the download is complete, so the passed value is ignored.
    if (phase == VoiceModelPreparationPhase::verifying || phase == VoiceModelPreparationPhase::loading ||
        phase == VoiceModelPreparationPhase::ready) {
        return 1;
    }
    // A value of 0 shows as 0.025 and 1.3 as 1. A failed phase also comes through here and keeps
    // the fraction it had reached.
    return std::clamp(value, leastFraction, 1.0);
}

ui::View OnboardingModelProgress::body(ui::Context& context) const {
    ui::State<bool> travelling = context.state(false);
    const double shown = context.animated(fraction(phase, value), ui::Animation::easeOut(fillSeconds));
    const double travel = context.animated(travelling.get() ? 1.0 : 0.0);
    // With reduced motion the dot is still drawn while preparing, but travel stays 0 and it rests
    // at the leading end.
    const bool sweeps = isPreparing(phase) && !context.environment().reduceMotion;
    // Local copies for the closure below: naming the members inside it would capture the this
    // pointer instead of their values.
    const VoiceModelPreparationPhase phaseNow = phase;
    const Water water = w;
    return ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
               return ui::View(OnboardingProgressBar{proxy.size().width, shown, travel, phaseNow, water});
           })
        .frame(std::nullopt, height)
        .onAppear([travelling, sweeps] {
            // The flag is raised here and nowhere lowered. What ends the visible sweep is the
            // inner bar leaving the dot out once the phase is no longer a preparing one.
            if (sweeps) {
                ui::withAnimation(ui::Animation::easeInOut(sweepSeconds).repeatForever(),
                                  [&] { travelling.set(true); });
            }
        });
}

} // namespace marlet
