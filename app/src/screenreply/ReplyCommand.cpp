/*
 * Splits a dictated command into a task kind and an intent by looking for a spoken phrase at its
 * start. Parsing asks the matcher first, and when that finds nothing the whole trimmed text
 * becomes an automatic command. The matcher compares in lower case but cuts the original text, so
 * an intent keeps its capitals; grapheme counts carry the position from one to the other.
 */
#include "screenreply/ReplyCommand.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

constexpr std::string_view triggerPunctuation = ",:.-!?";
constexpr std::string_view intentTrim = " ,:.-!?\n\t";

// Whether the trigger ends at `offset` of `text`: at its end, before white space or punctuation.
bool endsTrigger(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return true;
    }
    // Four bytes are enough for the longest UTF-8 code point; only the first one decoded is looked
    // at.
    const auto next = platform::Text::codePoints(text.substr(offset, 4));
    // The punctuation is ASCII and every byte of a multi-byte character is above that range, so
    // comparing one byte cannot mistake part of a letter for a mark.
    return !next.empty() &&
           (platform::Text::isWhitespace(next.front()) ||
            triggerPunctuation.find(static_cast<char>(text[offset])) != std::string_view::npos);
}

// The result is a view into `text` and lives no longer than it does.
std::string_view trimmedBy(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

} // namespace

std::optional<ReplyCommand> ReplyCommand::fromDictation(std::string_view text, bool isCommand) {
    return isCommand ? parse(text) : std::nullopt;
}

std::optional<ReplyCommand> ReplyCommand::parse(std::string_view text) {
    const auto trimmed = platform::Text::trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (auto command = ReplyTrigger::match(trimmed)) {
        return command;
    }
    return ReplyCommand{ReplyTaskKind::automatic, std::string(trimmed)};
}

const std::vector<std::pair<std::string, ReplyTaskKind>>& ReplyTrigger::phrases() {
    static const auto sorted = [] {
        std::vector<std::pair<std::string, ReplyTaskKind>> table = {
            {"ответь на это письмо", ReplyTaskKind::reply},
            {"ответь на это сообщение", ReplyTaskKind::reply},
            {"ответь на сообщение", ReplyTaskKind::reply},
            {"ответь на письмо", ReplyTaskKind::reply},
            {"ответь на это", ReplyTaskKind::reply},
            {"напиши ответ на это", ReplyTaskKind::reply},
            {"напиши ответ", ReplyTaskKind::reply},
            {"ответь", ReplyTaskKind::reply},
            {"напиши письмо", ReplyTaskKind::compose},
            {"напиши сообщение", ReplyTaskKind::compose},
            {"составь письмо", ReplyTaskKind::compose},
            {"переведи на английский", ReplyTaskKind::translate},
            {"переведи на русский", ReplyTaskKind::translate},
            {"переведи это", ReplyTaskKind::translate},
            {"переведи", ReplyTaskKind::translate},
        };
        // Longer phrases must be tried first: if «ответь» came before «ответь на письмо», the
        // words «на письмо» would end up in the intent.
        std::ranges::stable_sort(table, std::ranges::greater(), [](const auto& entry) {
            return platform::Text::graphemeCount(entry.first);
        });
        return table;
    }();
    return sorted;
}

std::optional<ReplyCommand> ReplyTrigger::match(std::string_view text) {
    const auto trimmed = platform::Text::trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::string lowered = platform::Text::lowercased(trimmed);
    const auto boundaries = platform::Text::graphemeBoundaries(trimmed);
    for (const auto& [phrase, kind] : phrases()) {
        // A phrase length in graphemes becomes a byte offset through `boundaries`: «ответь» has 6
        // graphemes, so the cut falls at byte 12. The size check keeps the index in range.
        const std::size_t length = platform::Text::graphemeCount(phrase);
        if (!lowered.starts_with(phrase) || length >= boundaries.size()) {
            continue;
        }
        const std::size_t end = boundaries[length];
        // «ответьте» starts with «ответь» but goes on with a letter, so it is no trigger; the
        // shorter phrases still get their turn.
        if (!endsTrigger(trimmed, end)) {
            continue;
        }
        // The phrase stays in the intent, because it may name the target language.
        if (kind == ReplyTaskKind::translate) {
            return ReplyCommand{kind, std::string(trimmed)};
        }
        // «Ответь: Завтра буду.» leaves «Завтра буду»: the marks go at both ends, the final full
        // stop included.
        const auto rest = trimmedBy(trimmed.substr(end), intentTrim);
        if (!rest.empty()) {
            return ReplyCommand{kind, std::string(rest)};
        }
        if (kind == ReplyTaskKind::reply) {
            return ReplyCommand{kind, std::string(ReplyCommand::defaultReplyIntent)};
        }
        // A compose phrase with nothing after it is no command here; parse then passes the whole
        // text on as automatic.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace marlet
