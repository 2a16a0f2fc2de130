#pragma once

#include "common/InterfaceText.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// The dialog kit's measures, in points.
namespace MarletDialogMetrics {
inline constexpr double width = 380;
inline constexpr double wideWidth = 460; // a wide dialog, or one with input fields
inline constexpr double titleSize = 17;
inline constexpr double controlHeight = 30; // the footer and its buttons
inline constexpr double inset = 18;         // inner margin on every edge
} // namespace MarletDialogMetrics

// One answer the person can click: a button, or a text link at the leading end of the footer.
struct MarletDialogAction {
    std::string id; // the answer returned when chosen
    InterfaceText title;
    bool primary = false;
    bool destructive = false;
    bool leading = false;
    bool link = false;
    bool operator==(const MarletDialogAction&) const = default;
};

enum class MarletDialogRole {
    primary,     // the main answer
    secondary,   // an ordinary button
    alternative, // a leading text link
    destructive, // a deletion
    cancel,      // the Escape answer without a visible button
    refuse,      // a visible button that is also the Escape answer
};

// Input of the role-based builder.
struct MarletDialogButton {
    std::string id;
    InterfaceText title;
    MarletDialogRole role = MarletDialogRole::secondary;
};

// An input control under the body: a multi-line text editor seeded with `text` (the person's words), or
// a pop-up choice among `options` with `selected` chosen at first.
struct MarletDialogField {
    enum class Kind { text, choice };
    Kind kind = Kind::text;
    std::string text;
    std::vector<InterfaceText> options;
    int selected = 0;

    static MarletDialogField textField(std::string text) { return {Kind::text, std::move(text), {}, 0}; }
    static MarletDialogField choice(std::vector<InterfaceText> options, int selected) {
        return {Kind::choice, {}, std::move(options), selected};
    }
};

// A don't-ask-again box with its own setting: ticked and answered with one of `confirming`, the
// dialog stores true under `key`. Whether to ask at all is the caller's decision.
struct MarletDialogSuppression {
    InterfaceText title;
    std::string key;
    std::set<std::string> confirming;

    bool isSuppressed(const platform::Defaults& defaults) const {
        return defaults.boolValue(key).value_or(false);
    }
};

// A progress line: a fraction (clamped by the view) or indeterminate.
struct MarletDialogProgress {
    bool indeterminate = false;
    double fraction = 0;

    static MarletDialogProgress of(double fraction) { return {false, fraction}; }
    static MarletDialogProgress spinning() { return {true, 0}; }
    bool operator==(const MarletDialogProgress& other) const {
        return indeterminate == other.indeterminate && (indeterminate || fraction == other.fraction);
    }
};

// Everything a question, notice or confirmation of the app shows: title, symbol badge, body,
// answers with their Return default and Escape answer, and optional fields, box and progress. Its
// texts are held as what makes them, so a dialog open while the interface language changes reads in
// the new one. A dialog is shown as it is; `layoutProblems` only reports what a well-formed one avoids.
struct MarletDialogSpecification {
    InterfaceText title;
    std::string symbol; // a symbol image name, e.g. "info.circle"
    std::vector<InterfaceText> paragraphs;
    std::vector<MarletDialogAction> actions;
    std::string defaultAction; // answered by Return and keypad Enter
    // Answered by Escape, the close mark, closing the window and every way of leaving without a
    // choice; it need not be an action's id.
    std::string cancelAction;
    bool wide = false;
    std::optional<InterfaceText> suppressionTitle{}; // a box whose state only reaches the result
    std::vector<MarletDialogField> fields{};
    std::optional<MarletDialogSuppression> suppression{};
    // A choice may replace the content with another dialog instead of answering.
    std::function<std::optional<MarletDialogSpecification>(const std::string& action)> swap{};
    std::vector<InterfaceText> notes{};
    std::optional<MarletDialogProgress> progress{};

    // Actions, default and Escape answer derived from the buttons' roles; empty paragraphs dropped.
    static MarletDialogSpecification
    fromButtons(InterfaceText title, std::string symbol, std::vector<InterfaceText> paragraphs,
                const std::vector<MarletDialogButton>& buttons, std::vector<MarletDialogField> fields = {},
                std::optional<MarletDialogSuppression> suppression = {}, bool wide = false);
    // A one-button notice answered "ok"; Escape answers "cancel".
    static MarletDialogSpecification notice(InterfaceText title, std::string symbol,
                                            std::vector<InterfaceText> paragraphs);
    static MarletDialogSpecification notice(InterfaceText title, std::vector<InterfaceText> paragraphs) {
        return notice(std::move(title), "info.circle", std::move(paragraphs));
    }

    double preferredWidth() const;
    std::optional<InterfaceText> suppressionLabel() const;
    std::vector<std::string> layoutProblems() const;
};

} // namespace marlet
