#include "onboarding/views/OnboardingView.hpp"

#include "common/AppLanguage.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingBackdrop.hpp"
#include "onboarding/views/OnboardingDissolveEffect.hpp"
#include "onboarding/views/OnboardingFooter.hpp"
#include "onboarding/views/OnboardingHeaderBrand.hpp"
#include "onboarding/views/OnboardingLanguageMenu.hpp"
#include "onboarding/views/OnboardingLayoutStep.hpp"
#include "onboarding/views/OnboardingModelStatusPanel.hpp"
#include "onboarding/views/OnboardingPermissionsStep.hpp"
#include "onboarding/views/OnboardingReadyStep.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingStepIndicator.hpp"
#include "onboarding/views/OnboardingWelcomeStep.hpp"
#include "onboarding/views/OnboardingWindowControls.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/OpacityTransition.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {
namespace {

ui::View fading(bool present, ui::View content) {
    return ui::OpacityTransition{present, ui::Animation::easeInOut(OnboardingView::finaleFadeSeconds),
                                 std::move(content)};
}

} // namespace

bool OnboardingView::showsChrome(OnboardingFinalePhase phase) {
    return phase == OnboardingFinalePhase::idle || phase == OnboardingFinalePhase::dissolving;
}

bool OnboardingView::stepAreaEnabled(OnboardingFinalePhase phase) {
    return phase == OnboardingFinalePhase::idle;
}

double OnboardingView::dissolveProgress(OnboardingFinalePhase phase, double progress) {
    return phase == OnboardingFinalePhase::dissolving ? progress : 0;
}

ui::View OnboardingView::header() const {
    std::vector<ui::View> row{OnboardingHeaderBrand{in}, ui::Spacer()};
    if (in.st->step.get() == OnboardingStep::welcome) {
        row.push_back(OnboardingLanguageMenu{in});
    }
    row.push_back(OnboardingModelStatusPanel{in});
    return fading(showsChrome(in.st->magicPhase.get()),
                  ui::HStack({.spacing = 12}, std::move(row)).padding({25, 38, 12, 38}));
}

ui::View OnboardingView::stepContent() const {
    ui::View step;
    switch (in.st->step.get()) {
    case OnboardingStep::welcome:
        step = OnboardingWelcomeStep{in};
        break;
    case OnboardingStep::layout:
        step = OnboardingLayoutStep{in};
        break;
    case OnboardingStep::permissions:
        step = ui::View(OnboardingPermissionsStep{in}).padding({0, 56, 8, 56});
        break;
    case OnboardingStep::ready:
        step = OnboardingReadyStep{in};
        break;
    }
    return step.frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .disabled(!stepAreaEnabled(in.st->magicPhase.get()))
        .accessibilityIdentifier(std::string(stepAreaIdentifier));
}

ui::View OnboardingView::footer() const {
    return fading(showsChrome(in.st->magicPhase.get()),
                  ui::View(OnboardingFooter{in}).padding({9, 38, 24, 38}));
}

ui::View OnboardingView::stepIndicator() const {
    return OnboardingStepIndicator{in};
}

ui::View OnboardingView::windowControlsOverlay() const {
    return fading(showsChrome(in.st->magicPhase.get()),
                  ui::View(OnboardingWindowControls{in.actions.close, in.actions.minimize})
                      .frame(OnboardingWindowControls::size.width, OnboardingWindowControls::size.height)
                      .padding({13, 14, 0, 0}));
}

ui::View OnboardingView::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const OnboardingFinalePhase phase = in.st->magicPhase.get();
    // Read here so that a language picked in the tour redraws all of it, in that language's direction.
    (void)in.st->interfaceLanguage.get();
    const ui::Size canvas = OnboardingViewport::designSize;
    const ui::Shape card = ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous);
    const ui::View layers = ui::ZStack(
        {ui::View(OnboardingBackdrop{skin, in.motionEnabled, in.st->step.get() != OnboardingStep::welcome}),
         ui::VStack({.spacing = 0}, {header(), stepContent(), footer()})});
    const ui::View framed =
        layers.frame(canvas.width, canvas.height)
            .clipShape(card)
            .overlay(card.stroke(skin.plain().fill(), {.lineWidth = 1}).allowsHitTesting(false))
            .overlay(windowControlsOverlay(), ui::Alignment::topLeading());
    return OnboardingDissolveEffect{dissolveProgress(phase, in.st->magicDissolveProgress.get()),
                                    context.environment().reduceMotion}
        .apply(framed)
        .scaleEffect(viewport.scale, viewport.scale)
        .frame(canvas.width * viewport.scale, canvas.height * viewport.scale)
        .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                         : ui::LayoutDirection::leftToRight);
}

} // namespace marlet
