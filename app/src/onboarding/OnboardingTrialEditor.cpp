/*
 * Keeps a native text view and the practice text in step, in both directions. The editor's body
 * builds the view once hosted and passes each newer editor value to update, while typed changes go
 * out through the binding.
 */
#include "onboarding/OnboardingTrialEditor.hpp"

#include "common/Localization.hpp"
#include "platform/ui/Hosted.hpp"

#include <utility>

namespace marlet {
namespace {

std::string trialFieldLabel() {
    return Localization::string("onboard.trial.field", "Поле пробной диктовки");
}

} // namespace

OnboardingTrialTextView::OnboardingTrialTextView(OnboardingTrialEditor parent)
    : ui::TextFieldControl({.multiline = true, .editable = parent.enabled, .selectable = true}),
      parent_(std::move(parent)) {
    font = ui::Font::system(OnboardingTrialEditor::fontSize);
    insets = ui::EdgeInsets::all(OnboardingTrialEditor::inset);
    accessibilityLabel = trialFieldLabel();
    // Reads parent_ at the time of the edit, so the write goes to the binding of the latest update
    // and not to the one given at construction.
    onChange = [this](const std::string& text) { parent_.text.set(text); };
}

ui::Color OnboardingTrialTextView::textColor(bool dark) {
    return dark ? ui::Color::gray(1, 0.91) : ui::Color::rgb(0.08, 0.17, 0.21);
}

void OnboardingTrialTextView::update(OnboardingTrialEditor parent) {
    parent_ = std::move(parent);
    setEditable(parent_.enabled);
    setSelectable(true);
    ui::TextFieldControl::textColor = textColor(parent_.dark);
    const std::string bound = parent_.text.get();
    // The person's own typing comes back here already equal to the field. Setting it again would
    // throw the caret to the end in the middle of an edit.
    if (text() != bound) {
        setText(bound);
        select({editing().length(), 0});
        revealEnd_ = true;
        setNeedsDisplay();
    }
}

void OnboardingTrialTextView::draw(ui::Canvas& canvas) {
    // The flag is taken down as it is read, so one new text scrolls the field once and later
    // redraws leave the position alone.
    if (std::exchange(revealEnd_, false)) {
        revealCaret();
    }
    ui::TextFieldControl::draw(canvas);
}

ui::View OnboardingTrialEditor::body() const {
    const OnboardingTrialEditor editor = *this;
    // Read here, so that a new text rebuilds the field.
    (void)text.get();
    return ui::Hosted<OnboardingTrialTextView>(
               [editor] { return std::make_unique<OnboardingTrialTextView>(editor); },
               [editor](OnboardingTrialTextView& view) { view.update(editor); })
        .accessibilityIdentifier(std::string(identifier))
        .accessibilityLabel(trialFieldLabel());
}

} // namespace marlet
