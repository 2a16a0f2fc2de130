#include "design/MarletDialog.hpp"

#include "common/Log.hpp"

namespace marlet {
namespace {

void logDialog(const MarletDialogSpecification& dialog) {
    std::string text = "dialog: " + dialog.title;
    for (const auto& paragraph : dialog.paragraphs) {
        text += " - " + paragraph;
    }
    Log::write(text);
}

} // namespace

MarletDialogSpecification
MarletDialogSpecification::withButtons(std::string title, std::string symbol,
                                       std::vector<std::string> paragraphs,
                                       const std::vector<MarletDialogButton>& buttons) {
    MarletDialogSpecification dialog{std::move(title), std::move(symbol), std::move(paragraphs)};
    for (const auto& button : buttons) {
        dialog.actions.push_back(
            MarletDialogAction{.id = button.id,
                               .title = button.title,
                               .primary = button.role == MarletDialogRole::primary,
                               .destructive = button.role == MarletDialogRole::destructive});
        if (!dialog.defaultAction && button.role == MarletDialogRole::primary) {
            dialog.defaultAction = button.id;
        }
        if (!dialog.cancelAction &&
            (button.role == MarletDialogRole::cancel || button.role == MarletDialogRole::refuse)) {
            dialog.cancelAction = button.id;
        }
    }
    return dialog;
}

// Least body: the dialog kit is not built yet; the dialog is written to the log and counts as
// closed at once, which answers its cancel action.
MarletDialogResult MarletDialog::run(const MarletDialogSpecification& dialog) {
    logDialog(dialog);
    return MarletDialogResult{dialog.cancelAction.value_or("")};
}

// Least body: no panel is shown yet; the dialog is written to the log and nothing answers it.
void MarletDialog::present(const MarletDialogSpecification& dialog, SuppressionHandler, AnswerHandler) {
    logDialog(dialog);
}

} // namespace marlet
