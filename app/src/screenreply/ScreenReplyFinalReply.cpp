/*
 * Turns a model's answer into the one that is delivered, and says beforehand whether such an
 * answer may be typed while it still streams. Warnings are gathered in a fixed order and joined
 * into one text, while the need for confirmation is worked out separately, because some warnings
 * only inform. The gate for the live draft and the final confirmation rest on the same facts about
 * the context, so a change to one calls for a look at the other.
 */
#include "screenreply/ScreenReplyFinalReply.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::ScreenReplyFinalReply {

bool allowsLiveDraft(ScreenContextSource source, ReplyTaskKind kind, bool wasTruncated,
                     std::size_t redactions) {
    if (redactions != 0 || source == ScreenContextSource::ocr) {
        return false;
    }
    // A cut context makes finalize ask for confirmation except when composing, so the draft is
    // held back in the same cases.
    return !wasTruncated || kind == ReplyTaskKind::compose;
}

QuickReplyResult finalize(const QuickReplyResult& result, const ScreenContext& context,
                          std::string_view intent, ReplyTaskKind kind, std::size_t redactions,
                          const NewNumbers& newNumbers) {
    std::vector<std::string> warnings;
    bool modelFlag = false;
    // A warning from the model asks for confirmation only if the model also set its flag. A flag
    // without words gets a stock sentence, so that the person sees a reason for being asked.
    const std::string modelWarning(platform::Text::trimmed(result.warning));
    if (!modelWarning.empty()) {
        warnings.push_back(modelWarning);
        modelFlag = result.needsConfirmation;
    } else if (result.needsConfirmation) {
        warnings.push_back(Localization::string("reply.warn.flagged",
                                                "Проверьте отмеченные моделью сведения перед вставкой."));
        modelFlag = true;
    }
    const bool composing = kind == ReplyTaskKind::compose;
    const bool browser = context.category == QuickActionAppCategory::browser;
    // Both window warnings only inform: they leave the confirmation below unchanged. A browser's
    // window text raises neither.
    if (context.source == ScreenContextSource::axWindow && !browser) {
        if (kind == ReplyTaskKind::translate) {
            warnings.push_back(Localization::string(
                "reply.warn.translateWindow",
                "Ничего не было выделено — взят весь текст окна. Проверьте, то ли переведено."));
        } else if (!composing) {
            warnings.push_back(Localization::string(
                "reply.warn.window",
                "Контекст взят из всего окна, а не из выделения — проверьте, на то ли отвечаем."));
        }
    }
    if (context.source == ScreenContextSource::ocr && !composing) {
        warnings.push_back(Localization::string("reply.warn.ocr",
                                                "Снимок окна видит только то, что на экране — "
                                                "прокрученное за кадром не учтено. Проверьте имена "
                                                "и числа."));
    }
    if (context.wasTruncated && !composing) {
        warnings.push_back(
            context.category == QuickActionAppCategory::chat
                ? Localization::string("reply.warn.truncatedChat",
                                       "Переписка длиннее потолка — взяты последние сообщения.")
                : Localization::string("reply.warn.truncated",
                                       "Текста больше потолка — взяты начало и конец, середина "
                                       "пропущена."));
    }
    if (redactions > 0) {
        warnings.push_back(Localization::format("reply.warn.redacted", "Скрыто похожего на ключи/пароли: %d.",
                                                {static_cast<std::int64_t>(redactions)}));
    }
    // The spoken request counts as source too, so a number the person dictated is not reported as
    // new.
    const auto numbers = newNumbers(result.reply, context.text + " " + std::string(intent));
    if (!numbers.empty()) {
        warnings.push_back(Localization::format("reply.warn.numbers", "Проверьте новые числа: %1$@.",
                                                {platform::Text::joined(numbers, ", ")}));
    }
    // Starting from a copy keeps whatever else the result carries; just the reply, the warning and
    // the flag are replaced.
    QuickReplyResult delivered = result;
    delivered.reply = std::string(platform::Text::trimmed(result.reply));
    delivered.warning = platform::Text::joined(warnings, " ");
    // Redactions and new numbers ask for confirmation even when composing; a cut context or a
    // snapshot does so for the other kinds alone.
    delivered.needsConfirmation =
        modelFlag || !numbers.empty() || redactions > 0 ||
        (!composing && (context.wasTruncated || context.source == ScreenContextSource::ocr));
    return delivered;
}

} // namespace marlet::ScreenReplyFinalReply
