#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/View.hpp"

#include <string>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The practice field of the tour's ready screen: plain multi-line text bound to the practice text,
// editable only while the practice is not busy. A text that arrives from the practice is shown
// with its end in sight; the person's edits go back through the binding.
struct OnboardingTrialEditor {
    static constexpr double initialWidth = 390;
    static constexpr double initialHeight = 114;
    static constexpr double fontSize = 18;
    static constexpr double inset = 12;
    static constexpr std::string_view identifier = "onboarding-trial-field";

    ui::Binding<std::string> text;
    bool enabled = true;
    bool dark = false;

    ui::View body() const;
};

// The field's text view; each update takes the editor's latest value, whose binding its edits write.
class OnboardingTrialTextView final : public ui::TextFieldControl {
public:
    explicit OnboardingTrialTextView(OnboardingTrialEditor parent);

    // The colour of the text and the caret.
    static ui::Color textColor(bool dark);

    void update(OnboardingTrialEditor parent);
    ui::Size intrinsicSize() const override {
        return {OnboardingTrialEditor::initialWidth, OnboardingTrialEditor::initialHeight};
    }
    void draw(ui::Canvas& canvas) override;

private:
    OnboardingTrialEditor parent_;
    // A new text shows its end once the field has its frame.
    bool revealEnd_ = false;
};

} // namespace marlet
