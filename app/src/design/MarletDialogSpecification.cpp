/*
 * Turns role-tagged buttons into a dialog specification and checks a finished one for layout
 * mistakes. The builder picks the Escape answer first, since the Return default falls back to it,
 * and then translates the visible buttons into actions. The checker sorts the actions into buttons
 * and links and returns its findings as text, changing nothing. The builder does not call it, so a
 * caller that wants the findings has to ask for them.
 */
#include "design/MarletDialogSpecification.hpp"

#include "common/Localization.hpp"

#include <algorithm>
#include <set>

namespace marlet {

MarletDialogSpecification MarletDialogSpecification::fromButtons(
    InterfaceText title, std::string symbol, std::vector<InterfaceText> paragraphs,
    const std::vector<MarletDialogButton>& buttons, std::vector<MarletDialogField> fields,
    std::optional<MarletDialogSuppression> suppression, bool wide) {
    using Role = MarletDialogRole;
    auto firstWith = [&](auto matches) -> std::optional<std::string> {
        auto found =
            std::ranges::find_if(buttons, [&](const MarletDialogButton& b) { return matches(b.role); });
        return found == buttons.end() ? std::nullopt : std::optional(found->id);
    };
    // The first cancel or refuse button in the given order wins. Without one Escape still needs an
    // answer, so the literal id "cancel" is used, even if it matches no action.
    std::string escape =
        firstWith([](Role r) { return r == Role::cancel || r == Role::refuse; }).value_or("cancel");
    // With a destructive "delete" and a cancel "keep" there is no primary button, so Return
    // answers "keep" and does not delete.
    std::string defaultId = firstWith([](Role r) { return r == Role::primary; }).value_or(escape);
    std::vector<MarletDialogAction> actions;
    for (const MarletDialogButton& button : buttons) {
        // A cancel button only supplies the Escape answer above; a refuse button goes on and
        // becomes a visible action.
        if (button.role == Role::cancel) {
            continue;
        }
        bool alternative = button.role == Role::alternative;
        // Comparing with the default keeps a second primary button with its own id from being
        // drawn primary; it becomes an ordinary button.
        actions.push_back({.id = button.id,
                           .title = button.title,
                           .primary = button.role == Role::primary && button.id == defaultId,
                           .destructive = button.role == Role::destructive,
                           .leading = alternative,
                           .link = alternative});
    }
    // An empty paragraph would still take a row and its spacing in the view, and would keep the
    // text block from being left out.
    std::erase_if(paragraphs, [](const InterfaceText& p) { return p.empty(); });
    return {.title = std::move(title),
            .symbol = std::move(symbol),
            .paragraphs = std::move(paragraphs),
            .actions = std::move(actions),
            .defaultAction = defaultId,
            .cancelAction = escape,
            .wide = wide,
            .fields = std::move(fields),
            .suppression = std::move(suppression)};
}

MarletDialogSpecification MarletDialogSpecification::notice(InterfaceText title, std::string symbol,
                                                            std::vector<InterfaceText> paragraphs) {
    return fromButtons(std::move(title), std::move(symbol), std::move(paragraphs),
                       {{"ok", TableText{"common.ok", "Понятно"}, MarletDialogRole::primary}});
}

// Fields widen the dialog even when `wide` is false: a single choice field gives 460 instead of
// 380.
double MarletDialogSpecification::preferredWidth() const {
    return wide || !fields.empty() ? MarletDialogMetrics::wideWidth : MarletDialogMetrics::width;
}

std::optional<InterfaceText> MarletDialogSpecification::suppressionLabel() const {
    // With both set, the box reads `suppressionTitle`, while the key to store still comes from
    // `suppression`.
    if (suppressionTitle) {
        return suppressionTitle;
    }
    if (suppression) {
        return suppression->title;
    }
    return std::nullopt;
}

std::vector<std::string> MarletDialogSpecification::layoutProblems() const {
    std::vector<std::string> problems;
    std::set<std::string> ids;
    bool duplicate = false;
    for (const MarletDialogAction& action : actions) {
        // The insertion stands left of the || so that it runs for each action; the other way
        // round, ids after the first duplicate would be missing from the checks below.
        duplicate = !ids.insert(action.id).second || duplicate;
    }
    if (duplicate) {
        problems.push_back("duplicate action ids");
    }
    // The view names an action's control "marlet-dialog-" plus its id and the close mark
    // "marlet-dialog-close", so an action called "close" would share that name.
    for (const char* control : {"close", "suppression", "text", "choice"}) {
        if (ids.contains(control)) {
            problems.push_back(std::string("action id ") + control +
                               " collides with a control of the dialog");
        }
    }
    // A default that no button has is accepted when it equals the Escape answer, as with a
    // deletion and a cancel role.
    if (!ids.contains(defaultAction) && defaultAction != cancelAction) {
        problems.push_back("default action " + defaultAction + " is not a button");
    }
    auto primaries = std::ranges::count_if(actions, &MarletDialogAction::primary);
    if (primaries > 1) {
        problems.push_back("more than one primary action");
    }
    std::vector<const MarletDialogAction*> buttons;
    std::vector<const MarletDialogAction*> links;
    for (const MarletDialogAction& action : actions) {
        (action.link ? links : buttons).push_back(&action);
    }
    if (!actions.empty()) {
        for (const MarletDialogAction& action : actions) {
            if (!action.destructive) {
                continue;
            }
            if (action.primary) {
                problems.push_back("destructive " + action.id + " is drawn primary");
            }
            if (action.id == defaultAction) {
                problems.push_back("destructive " + action.id + " is the Return default");
            }
            if (action.id == cancelAction) {
                problems.push_back("destructive " + action.id + " is the Escape answer");
            }
        }
        auto primary = std::ranges::find_if(actions, &MarletDialogAction::primary);
        if (primary != actions.end() && primary->id != defaultAction) {
            problems.push_back("primary " + primary->id + " is not the Return default " + defaultAction);
        }
        if (buttons.size() > 2) {
            problems.push_back(std::to_string(buttons.size()) + " buttons - at most two, the rest are links");
        }
    }
    if (links.size() > 1) {
        problems.push_back("more than one link");
    }
    if (!actions.empty()) {
        for (const MarletDialogAction* link : links) {
            if (link->primary || link->destructive || link->id == defaultAction || link->id == cancelAction) {
                problems.push_back("link " + link->id + " is a main answer, a deletion or a key");
            }
        }
    }
    // Only visible buttons count here: a deletion with an alternative link and a cancel role
    // leaves one button and passes, while a deletion with a refuse button is reported.
    bool deletion = std::ranges::any_of(buttons, [](const auto* b) { return b->destructive; });
    if (deletion && buttons.size() >= 2) {
        problems.push_back("a deletion stands beside another button");
    }
    bool sawText = false;
    bool sawChoice = false;
    for (const MarletDialogField& field : fields) {
        // The reference picks the flag of this field's kind, so one text and one choice field
        // pass. Two of a kind would write to the same slot of MarletDialogValues.
        bool& seen = field.kind == MarletDialogField::Kind::text ? sawText : sawChoice;
        if (seen) {
            problems.push_back(field.kind == MarletDialogField::Kind::text ? "two text fields"
                                                                           : "two choice fields");
        }
        seen = true;
    }
    return problems;
}

} // namespace marlet
