/*
 * Looks for a mode phrase at the very start of a dictated text and, when one is followed by more
 * words, returns its mode with the phrase cut off. `detect` takes the phrase list from `triggers`,
 * compares it with a lower-cased copy of the text in code points, and cuts the text as it was
 * spoken. The first phrase that matches decides the result. The table is built once and only read
 * after that, so no state passes between calls.
 */
#include "dictation/DictationModeTrigger.hpp"

#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "platform/foundation/Text.hpp"

#include <map>

namespace marlet {

using platform::Text;

namespace {

const std::map<std::string, std::vector<DictationModeTrigger::Trigger>, std::less<>>& table() {
    static const std::map<std::string, std::vector<DictationModeTrigger::Trigger>, std::less<>> triggers{
        {"ru",
         {
             {"дословно", SmartCleanupMode::literal},
             {"как есть", SmartCleanupMode::literal},
             {"со знаками", SmartCleanupMode::structured},
             {"с пунктуацией", SmartCleanupMode::structured},
             {"структурой", SmartCleanupMode::structured},
             {"списком", SmartCleanupMode::structured},
         }},
    };
    return triggers;
}

bool isPhraseEnd(char32_t c) {
    return Text::isWhitespace(c) || c == U',' || c == U':' || c == U'.' || c == U'-';
}

bool isRemainderEdge(char32_t c) {
    return c == U' ' || c == U',' || c == U':' || c == U'.' || c == U'-' || c == U'\n' || c == U'\t';
}

template <class Edge> std::u32string trimmed(std::u32string_view text, Edge edge) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && edge(text[start])) {
        ++start;
    }
    while (end > start && edge(text[end - 1])) {
        --end;
    }
    return std::u32string(text.substr(start, end - start));
}

std::u32string codePoints(std::string_view text) {
    auto points = Text::codePoints(text);
    return std::u32string(points.begin(), points.end());
}

} // namespace

std::vector<DictationModeTrigger::Trigger>
DictationModeTrigger::triggers(std::optional<std::string_view> language,
                               std::optional<std::string_view> text) {
    // A missing or empty language counts as Russian, and the script check below is then skipped,
    // so an unknown language still gets the Russian phrases.
    std::string code = language && !language->empty() ? languageCode(*language) : "ru";
    if (language && !language->empty() && text && !SmartCleanupProfileRegistry::languageFits(code, *text)) {
        return {};
    }
    auto it = table().find(code);
    return it == table().end() ? std::vector<Trigger>{} : it->second;
}

std::optional<std::pair<SmartCleanupMode, std::string>>
DictationModeTrigger::detect(std::string_view text, std::optional<std::string_view> language) {
    auto pairs = triggers(language, text);
    std::u32string spoken = trimmed(codePoints(text), [](char32_t c) { return Text::isWhitespace(c); });
    if (spoken.empty()) {
        return std::nullopt;
    }
    // Matching runs on `lowered` but cutting runs on `spoken`, so both must line up code point for
    // code point over the length of the phrase.
    std::u32string lowered = codePoints(Text::lowercased(Text::toUtf8(spoken)));
    for (const auto& [phrase, mode] : pairs) {
        std::u32string said = codePoints(phrase);
        if (!lowered.starts_with(said)) {
            continue;
        }
        std::size_t cut = said.size();
        // The phrase must end as a word: "списком: хлеб" has ":" at index 7 and matches, while
        // "дословность" goes on with "с" at index 8 and is skipped.
        if (cut < spoken.size() && !isPhraseEnd(spoken[cut])) {
            continue;
        }
        std::u32string remainder =
            trimmed(std::u32string_view(spoken).substr(std::min(cut, spoken.size())), isRemainderEdge);
        // A phrase said alone gives the same result as no phrase, so the caller keeps the whole
        // text.
        if (remainder.empty()) {
            return std::nullopt;
        }
        // The capital that began the sentence moves to the new first word: "Дословно, привет"
        // gives "Привет", while "дословно, привет" gives "привет".
        if (Text::isUppercase(spoken.front()) && Text::isLetter(spoken.front()) &&
            Text::isLowercase(remainder.front()) && Text::isLetter(remainder.front())) {
            std::string first = Text::uppercased(Text::fromCodePoint(remainder.front()));
            return std::pair{mode, first + Text::toUtf8(std::u32string_view(remainder).substr(1))};
        }
        return std::pair{mode, Text::toUtf8(remainder)};
    }
    return std::nullopt;
}

} // namespace marlet
