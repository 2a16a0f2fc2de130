/*
 * Turns text into counted words in two passes. countTokens walks the UTF-8 bytes and counts letter
 * runs as written; foldTokens then lowers and composes those tokens and keeps the ones that
 * LanguageLetters accepts. Folding leaves the raw counts untouched, so one set can be folded for
 * several languages.
 */
#include "tools/layout-models/WordCounts.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::tools {
namespace {

using platform::Text;

constexpr char32_t apostrophes[] = {U'\'', U'\u2019', U'\u02BC'};

bool isApostrophe(char32_t c) {
    return std::ranges::find(apostrophes, c) != std::end(apostrophes);
}

bool isInnerSign(char32_t c) {
    return c == U'-' || isApostrophe(c);
}

// Decodes one UTF-8 character at `at`, advancing it; ill-formed bytes give U+FFFD.
char32_t decode(std::string_view text, std::size_t& at) {
    auto byte = static_cast<unsigned char>(text[at++]);
    // The lead byte gives the number of continuation bytes: 0xC3 0xA9 has one, so 0xC3 & 0x1F = 3,
    // then (3 << 6) | 0x29 = U+00E9. A stray continuation byte gives -1.
    int more = byte < 0x80 ? 0 : byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (more < 0) {
        return U'\uFFFD';
    }
    char32_t c = more == 0 ? byte : byte & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The byte that breaks the sequence is not consumed, so the next call decodes it as a
        // character of its own.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return U'\uFFFD';
        }
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return c;
}

} // namespace

LanguageLetters::LanguageLetters(std::string_view letters, std::string_view innerSigns) : letters_(letters) {
    for (char32_t c : Text::codePoints(letters)) {
        set_.insert(c);
    }
    for (char32_t c : Text::codePoints(innerSigns)) {
        signs_.insert(c);
    }
}

bool LanguageLetters::holds(std::string_view word, bool allowInnerSigns) const {
    std::vector<char32_t> characters = Text::codePoints(word);
    if (characters.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (set_.contains(characters[i])) {
            continue;
        }
        // Both neighbours must be letters, so a sign at either end of the word or next to another
        // sign rejects the whole word.
        bool inner = i > 0 && i + 1 < characters.size() && set_.contains(characters[i - 1]) &&
                     set_.contains(characters[i + 1]);
        if (!allowInnerSigns || !inner || !signs_.contains(characters[i])) {
            return false;
        }
    }
    return true;
}

void countTokens(std::string_view text, WordCounts& tokens) {
    std::size_t at = 0;
    std::size_t start = std::string_view::npos; // start of the current run
    std::size_t lastLetterEnd = 0;
    bool afterSign = false;
    auto close = [&] {
        if (start != std::string_view::npos) {
            // The slice ends at the last letter, which drops a trailing sign: "rock-" counts as
            // "rock".
            ++tokens[std::string(text.substr(start, lastLetterEnd - start))];
        }
        start = std::string_view::npos;
    };
    while (at < text.size()) {
        std::size_t begin = at;
        char32_t c = decode(text, at);
        if (Text::isLetter(c)) {
            start = start == std::string_view::npos ? begin : start;
            lastLetterEnd = at;
            afterSign = false;
        } else if (isInnerSign(c) && start != std::string_view::npos && !afterSign &&
                   lastLetterEnd == begin) {
            // A second sign in a row ends the run, so "a--b" counts "a" and "b".
            afterSign = true; // kept only when a letter follows
        } else {
            close();
            afterSign = false;
        }
    }
    // A run that reaches the end of the text has no following character to close it.
    close();
}

WordCounts foldTokens(const WordCounts& tokens, const LanguageLetters& language, bool allowInnerSigns) {
    WordCounts folded;
    for (const auto& [token, count] : tokens) {
        std::string word;
        for (char32_t c : Text::codePoints(Text::nfc(Text::lowercased(token)))) {
            // This comes before the check below, so the language's inner signs need the plain "'"
            // to match any apostrophe.
            word += isApostrophe(c) ? std::string("'") : Text::fromCodePoint(c);
        }
        if (language.holds(word, allowInnerSigns)) {
            folded[word] += count;
        }
    }
    return folded;
}

std::int64_t totalCount(const WordCounts& counts) {
    std::int64_t total = 0;
    for (const auto& [word, count] : counts) {
        total += count;
    }
    return total;
}

} // namespace marlet::tools
