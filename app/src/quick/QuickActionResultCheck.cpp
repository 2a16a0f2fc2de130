/*
 * Turns a raw cloud answer into the result shown to the person, or into a rejection. Values the
 * request hid are put back first, so that the guard and the number check both read the restored
 * text. A rejection ends the work before any warning is gathered. Everything found after that only
 * adds to one warning line and to the confirmation flag.
 */
#include "quick/QuickActionResultCheck.hpp"

#include "common/Localization.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/QuickActionAPIClient.hpp"
#include "quick/QuickReplyCoordinator.hpp"

#include <vector>

namespace marlet {

// An action not named here, such as improve, gets no allowance at all. Summarize may shrink the
// text but not grow it or change its script.
RewriteGuard::Allowances QuickActionResultCheck::allowances(QuickActionID action) {
    return {.mayShrink = action == QuickActionID::shorter || action == QuickActionID::summarize,
            .mayGrow = action == QuickActionID::explain || action == QuickActionID::reply,
            .mayChangeScript = action == QuickActionID::translate};
}

std::expected<QuickActionTransformResult, RewriteGuard::Rejection>
QuickActionResultCheck::examine(const QuickActionTransformResult& answer, QuickActionID action,
                                const std::string& selectionText) {
    // The text as it was sent: the gateway takes only the first characters of a long selection.
    const QuickActionSent& sent = answer.sent;
    const bool truncated = sent.truncated;
    std::string text = answer.text;
    const auto hiddenCount = static_cast<std::int64_t>(sent.values.size());
    int hiddenItems = 0;
    if (hiddenCount > 0) {
        if (auto restored = ContextHygiene::restoreValues(text, sent.text, sent.values)) {
            text = std::move(*restored);
        } else {
            // The text stays as the model returned it, so the whole count is reported, not a part
            // of it.
            hiddenItems = static_cast<int>(hiddenCount);
        }
    }
    if (auto rejection = RewriteGuard::check(selectionText, text, allowances(action))) {
        return std::unexpected(*rejection);
    }
    std::vector<std::string> warnings;
    // The model's own warning takes the place of the general one; the two are never shown
    // together.
    if (!answer.warning.empty()) {
        warnings.push_back(answer.warning);
    } else if (answer.needsConfirmation) {
        warnings.push_back(
            Localization::string("quickActions.warn.flagged", "Проверьте отмеченные моделью сведения."));
    }
    const auto numbers = QuickReplyCoordinator::newNumbers(text, selectionText);
    if (!numbers.empty()) {
        warnings.push_back(Localization::format("quickActions.warn.numbers", "Проверьте новые числа: %1$@.",
                                                {platform::Text::joined(numbers, ", ")}));
    }
    if (truncated) {
        warnings.push_back(Localization::string(
            "quickActions.warn.truncated", "Для AI-действия использованы первые 20 000 символов выделения."));
    }
    // This counts what was hidden even when all of it was restored. With two values put back, the
    // warning says 2, hiddenItems stays 0 and confirmation is still asked for.
    if (hiddenCount > 0) {
        warnings.push_back(Localization::format("reply.warn.redacted", "Скрыто похожего на ключи/пароли: %d.",
                                                {hiddenCount}));
    }
    QuickActionTransformResult result;
    result.actionTitle = answer.actionTitle;
    result.outputLanguage = answer.outputLanguage;
    result.text = std::move(text);
    result.needsConfirmation = answer.needsConfirmation || truncated || hiddenCount > 0 || !numbers.empty();
    result.warning = platform::Text::joined(warnings, " ");
    result.hiddenItems = hiddenItems;
    return result;
}

} // namespace marlet
