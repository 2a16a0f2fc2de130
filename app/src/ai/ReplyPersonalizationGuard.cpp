/*
 * Takes unconfirmed personal names out of a drafted reply whose context was not a direct
 * selection. noisyContextInstruction words the rule for the model, and check enforces it on the
 * answer that comes back. check looks at the first non-blank line for a greeting and at the last
 * ones for a sign-off, replaces what names a person, and then adds a warning and asks for
 * confirmation. The matching is heuristic: folded phrases plus a capitalised-word test.
 */
#include "ai/ReplyPersonalizationGuard.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <functional>

namespace marlet::ReplyPersonalizationGuard {
namespace {

using platform::Text;

struct SalutationRow {
    std::string_view prefix;
    std::string_view greeting;
};

constexpr std::array<SalutationRow, 10> salutations{{
    {"здравствуйте", "Здравствуйте!"},
    {"уважаемый", "Здравствуйте!"},
    {"уважаемая", "Здравствуйте!"},
    {"дорогой", "Здравствуйте!"},
    {"дорогая", "Здравствуйте!"},
    {"привет", "Привет!"},
    {"dear", "Hello,"},
    {"hello", "Hello,"},
    {"hi", "Hello,"},
    {"hey", "Hello,"},
}};
// Compared as whole phrases after folding, so "best" does not match "best of all".
constexpr std::array<std::string_view, 11> signOffPhrases{
    "best",      "best regards", "kind regards", "regards",       "sincerely", "thanks",
    "thank you", "с уважением",  "спасибо",      "всего доброго", "до связи"};
constexpr std::array<std::string_view, 3> signOffSeparators{",", "—", "-"};
constexpr std::array<std::string_view, 8> honorifics{"mr", "mrs", "ms", "miss", "dr", "prof", "г-н", "г-жа"};

using CharacterTest = std::function<bool(char32_t)>;

bool isGuardSpace(char32_t c) {
    return Text::isWhitespace(c) && !Text::isLineBreak(c);
}
bool isGuardSpaceOrBreak(char32_t c) {
    return Text::isWhitespace(c);
}
// A null base is allowed and leaves only the extra characters. The view is captured without a
// copy, so it must outlive the returned test; the callers here pass literals.
CharacterTest orAnyOf(CharacterTest base, std::u32string_view extra) {
    return [base = std::move(base), extra](char32_t c) {
        return (base && base(c)) || extra.find(c) != extra.npos;
    };
}

std::string guardTrimmedBy(std::string_view text, const CharacterTest& trims) {
    auto points = Text::codePoints(text);
    auto first = std::ranges::find_if_not(points, trims);
    // The backward search stops at first, so a text made only of trimmed characters gives an empty
    // string.
    auto last = std::find_if_not(points.rbegin(), std::make_reverse_iterator(first), trims).base();
    return Text::toUtf8(std::u32string(first, last));
}

std::string trimmedSpaceAndBreaks(std::string_view text) {
    return guardTrimmedBy(text, isGuardSpaceOrBreak);
}

// Case- and diacritic-insensitive comparison form.
std::string guardFolded(std::string_view text) {
    // Decomposing first splits a letter from its accent, so the accent can be dropped as a mark:
    // "é" becomes "e". In the same way "й" becomes "и", which is why phrases from the tables must
    // be folded too before they are compared.
    std::u32string kept;
    for (char32_t c : Text::codePoints(Text::nfd(text))) {
        if (Text::generalCategory(c) != platform::GeneralCategory::mark) {
            kept += c;
        }
    }
    return Text::toUtf8(Text::caseFolded(Text::toUtf16(Text::toUtf8(kept))));
}

bool isSignOffPhrase(std::string_view text) {
    // Punctuation at the ends does not count: "Kind Regards, " is trimmed and folded to "kind
    // regards" and matches.
    const auto form =
        guardFolded(guardTrimmedBy(text, orAnyOf([](char32_t c) { return Text::isLineBreak(c); }, U",.! ")));
    return std::ranges::any_of(signOffPhrases,
                               [&form](std::string_view phrase) { return guardFolded(phrase) == form; });
}

std::vector<std::string> guardWords(std::string_view text) {
    std::vector<std::string> words;
    std::u32string word;
    for (char32_t c : Text::codePoints(text)) {
        if (isGuardSpaceOrBreak(c)) {
            if (!word.empty()) {
                words.push_back(Text::toUtf8(word));
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(Text::toUtf8(word));
    }
    return words;
}

std::vector<std::string> guardLines(std::string_view reply) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = reply.find('\n'); at != std::string_view::npos; at = reply.find('\n', start)) {
        lines.emplace_back(reply.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last break is a line even when empty, so joining the lines with "\n"
    // gives the same text back.
    lines.emplace_back(reply.substr(start));
    return lines;
}

std::optional<std::size_t> firstNonBlank(const std::vector<std::string>& lines, bool fromEnd) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = fromEnd ? lines.size() - 1 - i : i;
        if (!guardTrimmedBy(lines[at], isGuardSpace).empty()) {
            return at;
        }
    }
    return std::nullopt;
}

} // namespace

std::string noisyContextInstruction(std::optional<ScreenContextSource> source, ReplyTaskKind kind) {
    // The same condition as in check, so the model is given the rule in exactly the cases where
    // its answer is checked for it.
    if (kind != ReplyTaskKind::reply || !source || *source == ScreenContextSource::axSelection) {
        return {};
    }
    return "The screen context is a noisy whole-window capture and does not establish the current "
           "correspondent's "
           "identity.\n"
           "Never address the recipient by name, surname, title, or honorific. Use a neutral greeting "
           "without a "
           "name.\n"
           "Do not infer a name from inbox rows, sidebars, navigation, signatures, quoted history, or other "
           "people "
           "visible in the window.";
}

// True for one to four words when each one that is not an honorific starts its letters with a
// capital. "Dr. Anna Lee" passes, "Anna and Lee" fails on "and", and "Mr." alone fails because no
// name was seen.
bool looksLikePersonName(std::string_view text) {
    const auto words = guardWords(guardTrimmedBy(text, orAnyOf(isGuardSpaceOrBreak, U"!,.:")));
    if (words.empty() || words.size() > 4) {
        return false;
    }
    bool named = false;
    for (const auto& raw : words) {
        const auto word = guardTrimmedBy(raw, orAnyOf(nullptr, U".,'\u2019-"));
        // Runs after the trim, so "Dr." is found as "dr". Words of punctuation alone are skipped
        // as well.
        if (word.empty() || std::ranges::find(honorifics, Text::lowercased(word)) != honorifics.end()) {
            continue;
        }
        const auto points = Text::codePoints(word);
        const auto letter = std::ranges::find_if(points, [](char32_t c) { return Text::isLetter(c); });
        if (letter == points.end() || !Text::isUppercase(*letter)) {
            return false;
        }
        named = true;
    }
    return named;
}

// Gives the neutral greeting for a line that is nothing but a salutation and a name. "Dear Anna
// Lee," loses "Dear", is trimmed to "Anna Lee" and becomes "Hello,". "Hi, thanks for the note"
// leaves lowercase words, so the line is kept.
std::optional<std::string> neutralSalutation(std::string_view line) {
    const auto trimmed = trimmedSpaceAndBreaks(line);
    const auto form = guardFolded(trimmed);
    const auto characters = Text::graphemes(trimmed);
    for (const auto& row : salutations) {
        if (!form.starts_with(guardFolded(row.prefix))) {
            continue;
        }
        // Counted in graphemes of the unfolded text, because folding can change the number of
        // bytes and code points. The minimum keeps the count within the line.
        const auto drop = std::min(Text::graphemeCount(row.prefix), characters.size());
        std::string rest;
        for (std::size_t i = drop; i < characters.size(); ++i) {
            rest += characters[i];
        }
        rest = trimmedSpaceAndBreaks(rest);
        // The characters looked for are ASCII, so removing one byte cannot split a UTF-8
        // character.
        while (!rest.empty() && std::string_view(",:;-").find(rest.front()) != std::string_view::npos) {
            rest = trimmedSpaceAndBreaks(std::string_view(rest).substr(1));
        }
        rest = guardTrimmedBy(rest, orAnyOf(isGuardSpace, U"!,.:"));
        if (looksLikePersonName(rest)) {
            return std::string(row.greeting);
        }
    }
    return std::nullopt;
}

// Handles a sign-off and name on one line. With the signature "Max", "Best, Anna" becomes "Best,
// Max"; with an empty signature it becomes "Best,". None means the line stays as it is.
std::optional<std::string> neutralSignOff(std::string_view line, std::string_view signature) {
    const auto trimmed = trimmedSpaceAndBreaks(line);
    for (auto separator : signOffSeparators) {
        const auto at = trimmed.rfind(separator);
        if (at == std::string::npos) {
            continue;
        }
        const std::string_view head = std::string_view(trimmed).substr(0, at);
        // The separator's own size is skipped, since the long dash takes three bytes in UTF-8.
        const auto tail = trimmedSpaceAndBreaks(std::string_view(trimmed).substr(at + separator.size()));
        if (!isSignOffPhrase(head) || !looksLikePersonName(tail)) {
            continue;
        }
        const auto own = trimmedSpaceAndBreaks(signature);
        // The person's own signature is already there, so nothing is changed and no warning is
        // raised.
        if (tail == own) {
            return std::nullopt;
        }
        auto kept = trimmedSpaceAndBreaks(head) + std::string(separator);
        return own.empty() ? kept : kept + " " + own;
    }
    return std::nullopt;
}

std::vector<std::size_t> nonBlankLineIndices(const std::vector<std::string>& lines) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!trimmedSpaceAndBreaks(lines[i]).empty()) {
            indices.push_back(i);
        }
    }
    return indices;
}

QuickReplyResult check(const QuickReplyResult& result, std::optional<ScreenContextSource> source,
                       ReplyTaskKind kind, std::string_view signature) {
    if (kind != ReplyTaskKind::reply || !source || *source == ScreenContextSource::axSelection) {
        return result;
    }
    auto lines = guardLines(result.reply);
    bool recipientRemoved = false;
    bool senderChanged = false;
    // Only the first non-blank line is tested, so a name used later in the text is left alone.
    if (const auto first = firstNonBlank(lines, false)) {
        if (auto greeting = neutralSalutation(lines[*first])) {
            lines[*first] = std::move(*greeting);
            recipientRemoved = true;
        }
    }
    if (const auto last = firstNonBlank(lines, true)) {
        if (auto signOff = neutralSignOff(lines[*last], signature)) {
            lines[*last] = std::move(*signOff);
            senderChanged = true;
        }
    }
    // Handles the sign-off spread over two lines, such as "Best regards," and then "Anna". The
    // indices are taken after the edits above, and blank lines between the two do not matter.
    if (const auto indices = nonBlankLineIndices(lines); indices.size() >= 2) {
        const auto name = indices.back();
        if (isSignOffPhrase(lines[indices[indices.size() - 2]]) && looksLikePersonName(lines[name])) {
            const auto own = trimmedSpaceAndBreaks(signature);
            if (own.empty()) {
                // With no signature set, the name line goes and the phrase above it stays. Erasing
                // shifts the lines behind it, so the index must not be used again.
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(name));
                senderChanged = true;
            } else if (trimmedSpaceAndBreaks(lines[name]) != own) {
                lines[name] = own;
                senderChanged = true;
            }
        }
    }
    // An untouched reply goes back exactly as received; its outer blank space is trimmed only when
    // something was changed.
    if (!recipientRemoved && !senderChanged) {
        return result;
    }
    std::vector<std::string> warnings;
    // The model's own warning is kept and comes first, with the new sentences joined after it.
    if (auto old = trimmedSpaceAndBreaks(result.warning); !old.empty()) {
        warnings.push_back(std::move(old));
    }
    if (recipientRemoved) {
        warnings.push_back(
            Localization::string("reply.warn.recipientRemoved",
                                 "Имя в обращении убрано: текст всего окна не подтверждает адресата."));
    }
    if (senderChanged) {
        warnings.push_back(Localization::string("reply.warn.senderRemoved",
                                                "Имя в подписи убрано или заменено на настроенную подпись."));
    }
    auto changed = result;
    changed.reply = trimmedSpaceAndBreaks(Text::joined(lines, "\n"));
    changed.warning = Text::joined(warnings, " ");
    // Set whatever the model answered, because the text is no longer the one it wrote.
    changed.needsConfirmation = true;
    return changed;
}

} // namespace marlet::ReplyPersonalizationGuard
