#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The part a dialog button plays: which answer Return and Escape give follows from it.
enum class MarletDialogRole { primary, secondary, alternative, destructive, cancel, refuse };

struct MarletDialogButton {
    std::string id; // the answer reported when the button is chosen
    std::string title;
    MarletDialogRole role = MarletDialogRole::secondary;
};

struct MarletDialogAction {
    std::string id;
    std::string title;
    bool primary = false;
    bool destructive = false;
    bool leading = false;
    bool link = false;
    bool operator==(const MarletDialogAction&) const = default;
};

// What a dialog of the app's dialog kit shows.
struct MarletDialogSpecification {
    std::string title{};
    std::string symbol{};
    std::vector<std::string> paragraphs{};
    std::vector<MarletDialogAction> actions{};
    std::optional<std::string> defaultAction{}; // Return
    std::optional<std::string> cancelAction{};  // Escape
    bool wide = false;
    std::optional<std::string> suppressionTitle{}; // the don't-ask-again box, when shown

    // A notice with one button.
    static MarletDialogSpecification notice(std::string title, std::string symbol,
                                            std::vector<std::string> paragraphs) {
        return {std::move(title), std::move(symbol), std::move(paragraphs)};
    }
    // The actions, Return (the first primary button) and Escape (the first cancel or refuse
    // button) follow from the buttons' roles.
    static MarletDialogSpecification withButtons(std::string title, std::string symbol,
                                                 std::vector<std::string> paragraphs,
                                                 const std::vector<MarletDialogButton>& buttons);
};

struct MarletDialogResult {
    std::string actionID; // the chosen action, or the cancel action when the dialog was closed
};

// Main thread.
namespace MarletDialog {

using SuppressionHandler = std::function<void(bool ticked)>;
using AnswerHandler = std::function<void(const std::string& actionID)>;

// Shows the dialog modally and returns when the person answered or closed it.
MarletDialogResult run(const MarletDialogSpecification& dialog);
// Shows the dialog without a modal loop and returns at once: every change of the don't-ask-again
// box and, once, the chosen action are reported.
void present(const MarletDialogSpecification& dialog, SuppressionHandler onSuppression,
             AnswerHandler onAnswer);

} // namespace MarletDialog
} // namespace marlet
