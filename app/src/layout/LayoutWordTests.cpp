#include "layout/LayoutWordTests.hpp"

#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutText::isOnlyLetters;

using platform::Text;

std::string joined(std::vector<std::string>::const_iterator first,
                   std::vector<std::string>::const_iterator last) {
    std::string out;
    for (; first != last; ++first) {
        out += *first;
    }
    return out;
}

bool isNumber(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(character);
    return !scalars.empty() && Text::isNumber(scalars.front());
}

bool isUpperLetter(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(character);
    return LayoutText::isLetter(character) && Text::isUppercase(scalars.front());
}

} // namespace

LayoutWordTests::LayoutWordTests(const LayoutWordData& words, const LayoutTypingState& typing,
                                 const LayoutKeyTruth& keyTruth, const LayoutPackContext& packs)
    : words_(words), typing_(typing), keyTruth_(keyTruth), packs_(packs) {}

LayoutWordTests::Split LayoutWordTests::splitPunctuation(std::string_view token, const Words& set,
                                                         std::optional<std::string_view> language,
                                                         bool leadingSign) const {
    if (language && punctuationSplitLanguage(token, *language, leadingSign)) {
        return {"", std::string(token), ""};
    }
    std::vector<std::string> characters = LayoutText::characters(token);
    auto leadEnd =
        std::ranges::find_if_not(characters, [&](const std::string& c) { return set.contains(c); });
    if (leadEnd == characters.end()) {
        return {std::string(token), "", ""};
    }
    auto trailStart = std::find_if_not(characters.rbegin(), characters.rend(), [&](const std::string& c) {
                          return set.contains(c);
                      }).base();
    return {joined(characters.begin(), leadEnd), joined(leadEnd, trailStart),
            joined(trailStart, characters.end())};
}

std::optional<std::string> LayoutWordTests::punctuationSplitLanguage(std::string_view token,
                                                                     std::string_view language,
                                                                     bool flag) const {
    if (!flag || token.empty() || !LayoutSwitchSettings::isEnabled()) {
        return std::nullopt;
    }
    std::vector<std::string> characters = LayoutText::characters(token);
    if (characters.size() < LayoutRules::leadingSignMinLength) {
        return std::nullopt;
    }
    for (std::string_view other : LayoutMaps::pairLanguages) {
        if (other == language || !convertsToLetter(characters.front(), language, other)) {
            continue;
        }
        std::optional<std::string> reading = words_.readingOf(token, language, other);
        if (reading && isOnlyLetters(*reading) &&
            words_.isKnownWord(LayoutText::lowercased(*reading), other, true) == true) {
            return std::string(other);
        }
    }
    return std::nullopt;
}

LayoutWordTests::Split LayoutWordTests::splitSlashes(std::string_view text) {
    std::string_view rest = text;
    std::string lead;
    while (rest.starts_with('/')) {
        lead += '/';
        rest.remove_prefix(1);
    }
    std::string trail;
    while (!rest.empty()) {
        if (rest.ends_with('/')) {
            trail.insert(trail.begin(), '/');
            rest.remove_suffix(1);
            continue;
        }
        bool stops = std::ranges::any_of(
            Text::codePoints(rest), [](char32_t c) { return c == U'/' || c == U'&' || Text::isNumber(c); });
        if (stops) {
            break;
        }
        return {lead, std::string(rest), trail};
    }
    return {"", std::string(text), ""};
}

std::pair<std::string, std::string> LayoutWordTests::splitDigitTail(std::string_view text,
                                                                    std::string_view language) {
    if (!LayoutRules::digitTail() || language != "ru") {
        return {std::string(text), ""};
    }
    std::vector<std::string> characters = LayoutText::characters(text);
    auto tailStart = std::find_if_not(characters.rbegin(), characters.rend(), [](const std::string& c) {
                         return c == "-" || (c.size() == 1 && c[0] >= '0' && c[0] <= '9');
                     }).base();
    std::string head = joined(characters.begin(), tailStart);
    std::string tail = joined(tailStart, characters.end());
    bool tailHasDigit = std::ranges::any_of(tail, [](char c) { return c >= '0' && c <= '9'; });
    if (tail.empty() || !tailHasDigit ||
        LayoutText::characterCount(head) < LayoutRules::digitTailMinLetters || !isOnlyLetters(head)) {
        return {std::string(text), ""};
    }
    return {head, tail};
}

std::optional<std::pair<std::string, std::string>>
LayoutWordTests::urlReading(std::string_view text, std::string_view language) const {
    for (std::string_view other : LayoutMaps::pairLanguages) {
        if (other == language) {
            continue;
        }
        std::optional<std::string> reading = words_.readingOf(text, language, other);
        if (reading && LayoutWordLists::webPrefixes().contains(LayoutText::lowercased(*reading))) {
            return std::pair(*reading, std::string(other));
        }
    }
    return std::nullopt;
}

bool LayoutWordTests::isCommandForm(std::string_view token) {
    return token.starts_with('-') || token.starts_with("./") || token.starts_with("~/") ||
           token.starts_with('%') || token.find("://") != std::string_view::npos ||
           token.find('$') != std::string_view::npos || token.find('=') != std::string_view::npos;
}

bool LayoutWordTests::hasDigitOrCodeSign(std::string_view text) {
    std::vector<std::string> characters = LayoutText::characters(text);
    return std::ranges::any_of(characters,
                               [](const std::string& c) { return c == "/" || c == "&" || isNumber(c); });
}

std::optional<std::string> LayoutWordTests::languageOfWord(std::string_view token) const {
    if (auto pack = LayoutLanguagePacks::languageOfWord(token, packs_)) {
        return pack;
    }
    int latin = 0;
    int russian = 0;
    for (char32_t c : Text::codePoints(token)) {
        latin += (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ? 1 : 0;
        russian += (c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451' ? 1 : 0;
    }
    if (latin != 0 || russian != 0) {
        return latin > russian ? "en" : "ru";
    }
    return keyTruth_.currentLanguage();
}

std::optional<std::string> LayoutWordTests::sharedLetterLanguage(std::string_view word,
                                                                 const std::optional<std::string>& next,
                                                                 bool on) const {
    if (!on || !next || !LayoutText::isLetter(*next) || LayoutText::lettersOnly(word).empty()) {
        return std::nullopt;
    }
    std::optional<std::string> nextLanguage = languageOfWord(*next);
    std::optional<std::string> wordLanguage = languageOfWord(word);
    return nextLanguage && nextLanguage == wordLanguage ? nextLanguage : std::nullopt;
}

bool LayoutWordTests::isRussianContext() const {
    auto frequent = [&](const std::string& word) {
        auto entry = words_.corpusFreq().find(word);
        return !word.empty() && entry != words_.corpusFreq().end() &&
               entry->second >= LayoutRules::hyphenProseFloor();
    };
    return frequent(typing_.prevWord()) || frequent(typing_.prevWord2());
}

bool LayoutWordTests::isRussianAbbreviation(std::string_view lowercasedWord, bool rule) const {
    return rule && typing_.recentLang() != "en" &&
           LayoutWordLists::russianAbbreviations().contains(lowercasedWord);
}

bool LayoutWordTests::isRussianWordOrHyphen(std::string_view text) {
    std::vector<std::string> characters = LayoutText::characters(text);
    return std::ranges::all_of(
        characters, [](const std::string& c) { return c == "-" || LayoutText::isRussianLetter(c); });
}

std::optional<std::string> LayoutWordTests::capsAbbreviationLanguage(std::string_view head,
                                                                     std::string_view language,
                                                                     std::string_view reading,
                                                                     std::string_view best) const {
    if (!LayoutRules::capsAbbrev()) {
        return std::nullopt;
    }
    std::vector<std::string> typed = LayoutText::characters(head);
    // Only trailing characters are dropped below and the first always stays: a word that does not
    // start with a capital letter is no abbreviation, without looking up its keys.
    if (typed.empty() || !isUpperLetter(typed.front())) {
        return std::nullopt;
    }
    std::vector<std::string> read = LayoutText::characters(reading);
    while (typed.size() > 1) {
        std::optional<KLayout::Key> key = LayoutMaps::keyFor(typed.back(), language);
        if (!key || !LayoutWordLists::punctLetterTrail().contains(key->label)) {
            break;
        }
        typed.pop_back();
        if (!read.empty()) {
            read.pop_back();
        }
    }
    std::string readingRest = joined(read.begin(), read.end());
    if (typed.size() < LayoutRules::capsAbbrevMinLength || typed.size() > LayoutRules::capsAbbrevMaxLength ||
        !std::ranges::all_of(typed, isUpperLetter) || !isOnlyLetters(readingRest)) {
        return std::nullopt;
    }
    if (language == "en") {
        if (words_.isKnownShortWord(LayoutText::lowercased(readingRest), best, true) == true) {
            return std::nullopt;
        }
        return "en";
    }
    if (words_.isKnownShortWord(LayoutText::lowercased(joined(typed.begin(), typed.end())), language, true) ==
        true) {
        return std::nullopt;
    }
    return std::string(best);
}

bool LayoutWordTests::hasInnerMark(std::string_view head, std::optional<std::string_view> language, bool rule,
                                   bool leadingSign) const {
    if (!rule) {
        return false;
    }
    std::vector<std::string> characters = LayoutText::characters(head);
    auto first = characters.begin();
    if (!language || !punctuationSplitLanguage(head, *language, leadingSign)) {
        first = std::find_if_not(characters.begin(), characters.end(), [](const std::string& c) {
            return LayoutWordLists::punctAll().contains(c);
        });
    }
    auto last =
        std::find_if_not(characters.rbegin(), std::make_reverse_iterator(first), [](const std::string& c) {
            return LayoutWordLists::punctAll().contains(c);
        }).base();
    if (LayoutRules::nonletterCore()) {
        return std::any_of(first, last,
                           [](const std::string& c) { return !LayoutText::isLetter(c) && c != "-"; });
    }
    return std::any_of(first, last,
                       [](const std::string& c) { return LayoutWordLists::punctAll().contains(c); });
}

bool LayoutWordTests::hasSignKeyLetter(std::string_view head, std::string_view language,
                                       std::string_view target) {
    std::vector<std::string> characters = LayoutText::characters(head);
    return std::ranges::any_of(characters,
                               [&](const std::string& c) { return convertsToLetter(c, language, target); });
}

bool LayoutWordTests::hasSignKeyRussianLetter(std::string_view head, std::string_view language) {
    std::vector<std::string> characters = LayoutText::characters(head);
    return std::ranges::any_of(characters, [&](const std::string& c) {
        if (LayoutText::isLetter(c) || isNumber(c)) {
            return false;
        }
        std::optional<std::string> reading = LayoutMaps::convert(c, language, "ru");
        return reading && LayoutText::characterCount(*reading) == 1 && LayoutText::isLetter(*reading);
    });
}

bool LayoutWordTests::containsLetterSign(const std::vector<std::string>& characters) {
    return std::ranges::any_of(
        characters, [](const std::string& c) { return LayoutWordLists::punctLetterTrail().contains(c); });
}

bool LayoutWordTests::convertsToLetter(std::string_view character, std::string_view language,
                                       std::string_view target) {
    if (language.empty() || character == "'" || LayoutText::isLetter(character)) {
        return false;
    }
    std::optional<std::string> reading = LayoutMaps::convert(character, language, target);
    return reading && !reading->empty() && LayoutText::isLetter(LayoutText::characters(*reading).front());
}

} // namespace marlet
