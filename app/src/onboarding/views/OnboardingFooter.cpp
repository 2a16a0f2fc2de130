/*
 * Works out which buttons the current step offers and lays them out over the step indicator. The
 * decisions are read from the shared onboarding state, the permissions, the voice model and the
 * dictation trial, and the body only draws their result. Clicks go straight to the callbacks in
 * the inputs, so nothing here changes the step.
 */
#include "onboarding/views/OnboardingFooter.hpp"

#include "common/Localization.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/OnboardingReadiness.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/PermissionsStatus.hpp"
#include "onboarding/views/OnboardingButtonStyles.hpp"
#include "onboarding/views/OnboardingPrimaryAction.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingStepIndicator.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

bool OnboardingFooter::showsBack() const {
    return !in.st->permissionsOnly.get() && in.st->magicPhase.get() == OnboardingFinalePhase::idle &&
           in.st->step.get() != OnboardingStep::welcome;
}

std::optional<OnboardingFooter::Primary> OnboardingFooter::primary() const {
    const TableText onward = in.st->permissionsOnly.get() ? TableText{"onboard.start", "Начать"}
                                                          : TableText{"onboard.next", "Дальше"};
    switch (in.st->step.get()) {
    case OnboardingStep::welcome:
    case OnboardingStep::layout:
        return Primary{onward, true};
    case OnboardingStep::permissions:
        // None makes the body leave the button out altogether, where a disabled one would still be
        // drawn.
        if (!in.permissions->allGranted()) {
            return std::nullopt;
        }
        return Primary{onward, true};
    case OnboardingStep::ready:
        break;
    }
    const VoiceModelPreparationPhase phase = in.model->phase();
    const bool deferred = in.st->modelDownloadDeferred.get();
    // The retry is only another title: the body wires it to the same next callback, so the
    // controller has to tell a retry from a move onward.
    if (phase == VoiceModelPreparationPhase::failed && !deferred) {
        return Primary{TableText{"onboard.model.retry", "Повторить"}, true};
    }
    // A failed phase gets this far only with the download deferred, and the last clause then
    // enables the button whatever canFinish returns.
    return Primary{onward, OnboardingReadiness::canFinish(phase, in.trial->isBusy(), deferred) ||
                               phase == VoiceModelPreparationPhase::failed};
}

ui::View OnboardingFooter::body(ui::Context& context) const {
    const Water text = OnboardingSkin::of(context.environment()).text();
    std::vector<ui::View> row;
    if (showsBack()) {
        row.push_back(ui::Button(ui::Text(TableText{"onboard.back", "Назад"}), in.actions.back,
                                 OnboardingQuietButtonStyle{text})
                          .frame(std::nullopt, 48)
                          .accessibilityIdentifier(std::string(backIdentifier)));
    }
    // The spacer holds the primary action at the trailing end even when there is no back button
    // before it.
    row.push_back(ui::Spacer(0));
    if (std::optional<Primary> onward = primary()) {
        row.push_back(ui::View(OnboardingPrimaryAction{onward->title, onward->enabled, text, in.actions.next})
                          .accessibilityIdentifier(std::string(nextIdentifier)));
    }
    return ui::ZStack({OnboardingStepIndicator{in}, ui::HStack(std::move(row))});
}

} // namespace marlet
