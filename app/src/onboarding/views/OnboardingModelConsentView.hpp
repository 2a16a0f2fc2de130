#pragma once

#include "onboarding/views/OnboardingModelDownloadPrompt.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

// The download question's card: why the model is needed, three facts about it, what declining means,
// and the two answers (later, which Escape also gives, and download, which Return also gives). Each
// press of a button answers once.
struct OnboardingModelConsentView {
    static constexpr double cornerRadius = 28;

    OnboardingModelDownloadPrompt::Copy copy;
    bool motionEnabled = true;
    std::function<void(bool download)> answer;

    // The symbol of the fact at `index`, the three in turn.
    static std::string_view factSymbol(std::size_t index);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
