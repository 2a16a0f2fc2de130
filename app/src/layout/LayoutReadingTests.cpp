/*
 * Weighs whether a typed word should be read on another keyboard layout, from word lists and the
 * language typed recently. Two methods propose a reading themselves, and four judge a reading the
 * caller already has, answering true when no known word or word beginning supports it. A judge
 * that finds a precondition unmet answers false, so true is a positive finding. The Russian judges
 * rest on isKnownRussianText, which checks a text word by word, and one of them can also search
 * for words a single typo away. The methods change no typed text; they only read words_ and
 * typing_.
 */
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/RuForms.hpp"
#include "lexicon/WorkVocabulary.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

using LayoutText::isOnlyLetters;
using LayoutText::joined;

// The floor is inclusive: a corpus count of 300 lets a short reading through, 299 does not.
constexpr std::int64_t frequentReadingFloor = 300;
// From eight letters on, the near-miss search also asks RuForms; shorter words are compared with
// the corpus and the open words alone.
constexpr std::size_t nearMissFormsLength = 8;

// Lower case only, so a word has to be lowercased before its letters are compared with these. The
// entries are strings because a Cyrillic letter takes two bytes in UTF-8.
constexpr std::array<std::string_view, 33> russianAlphabet{
    "а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
    "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};

// The characters with the given ones taken off the end while they match.
std::vector<std::string> withoutTrailing(std::vector<std::string> characters,
                                         const std::function<bool(const std::string&)>& drop) {
    // Stops at the first character that is kept, so marks inside the word survive: "a,b,," loses
    // two commas and becomes "a,b". A text made of dropped characters comes back empty.
    while (!characters.empty() && drop(characters.back())) {
        characters.pop_back();
    }
    return characters;
}

bool isCommaOrStop(const std::string& c) {
    return c == "," || c == ".";
}

} // namespace

// Looks for another language in which the head's first character becomes a letter and the head a
// known word. Languages are tried in the order of pairLanguages and the first match wins, so that
// order decides between two possible readings.
std::optional<std::pair<std::string, std::string>>
LayoutWordTests::leadingSignReading(std::string_view head, std::string_view language, bool rule) const {
    if (!rule) {
        return std::nullopt;
    }
    std::vector<std::string> characters = LayoutText::characters(head);
    std::vector<std::string> rest = withoutTrailing(
        characters, [](const std::string& c) { return LayoutWordLists::punctLetterTrail().contains(c); });
    // The part cut from the end, kept as typed so that it can be put back behind a converted core.
    std::string suffix = joined(characters, rest.size());
    // The length is taken after the cut, so trailing signs don't help a short head to qualify. The
    // minimum has to be at least 1, because rest.front() below needs a character.
    if (rest.size() < LayoutRules::leadingSignMinLength) {
        return std::nullopt;
    }
    for (std::string_view other : LayoutMaps::pairLanguages) {
        if (other == language || !convertsToLetter(rest.front(), language, other)) {
            continue;
        }
        std::optional<std::string> whole = words_.readingOf(head, language, other);
        // The whole head goes first, since a trailing sign may itself be a letter on the other
        // layout, as the US comma key is "б" on the Russian one. Comparing with true means a
        // lookup without an answer does not count as known.
        if (whole && isOnlyLetters(*whole) &&
            words_.isKnownWord(LayoutText::lowercased(*whole), other, true) == true) {
            return std::pair(std::string(other), *whole);
        }
        // Second chance: the trailing signs are taken as punctuation, the core alone is converted
        // and looked up, and the signs follow it unconverted.
        if (!suffix.empty()) {
            std::optional<std::string> core = words_.readingOf(joined(rest), language, other);
            if (core && isOnlyLetters(*core) &&
                words_.isKnownWord(LayoutText::lowercased(*core), other) == true) {
                return std::pair(std::string(other), *core + suffix);
            }
        }
    }
    return std::nullopt;
}

// Offers the Russian reading of two or three Latin letters when it is frequent and the letters are
// not known as English. For example, "yt" reads as "не", which is returned if the corpus counts it
// at least 300 times and no English check claims "yt".
std::optional<std::string>
LayoutWordTests::obviousRussianReading(std::string_view head, std::string_view language, bool rule) const {
    std::vector<std::string> characters = LayoutText::characters(head);
    if (!rule || language != "en" || characters.size() < 2 || characters.size() > 3 ||
        !std::ranges::all_of(characters, LayoutText::isAsciiLetter)) {
        return std::nullopt;
    }
    std::string lower = LayoutText::lowercased(head);
    std::string tail = joined(characters, 1);
    // A capital is accepted in first place only: "Yt" goes on, while "YT" and "yT" are refused.
    if (lower != head && LayoutText::lowercased(tail) != tail) {
        return std::nullopt;
    }
    std::optional<std::string> reading = words_.readingOf(head, "en", "ru");
    if (!reading || !isOnlyLetters(*reading)) {
        return std::nullopt;
    }
    auto count = words_.corpusFreq().find(LayoutText::lowercased(*reading));
    if (count == words_.corpusFreq().end() || count->second < frequentReadingFloor) {
        return std::nullopt;
    }
    // Anything that may be an intended English word blocks the reading. Comparing with false makes
    // a lookup without an answer block it too; only a definite no lets the reading pass.
    if (words_.isExceptionWord(lower) || words_.exceptions().contains(lower) ||
        LayoutWordLists::twinWords("en").contains(lower) || words_.isKnownWord(lower, "en") != false) {
        return std::nullopt;
    }
    return reading;
}

// True when Russian letters would turn into English that no dictionary confirms. If the recent
// language is already English, the context is taken as enough and no word is demanded.
bool LayoutWordTests::englishReadingNeedsWord(std::string_view head, std::string_view language,
                                              std::string_view best, std::string_view reading, bool rule,
                                              bool keepSigns) const {
    if (!rule || language != "ru" || best != "en" || typing_.recentLang() == "en") {
        return false;
    }
    std::vector<std::string> characters = LayoutText::characters(head);
    std::vector<std::string> rest = withoutTrailing(characters, isCommaOrStop);
    if (rest.size() <= 1 || !std::ranges::all_of(rest, LayoutText::isRussianLetter)) {
        return false;
    }
    words_.loadSpellDataIfNeeded();
    // The load has to come first, as this flag is read from the loaded contents. Without English
    // spell data a missing word would prove nothing.
    if (!words_.contents().spellLangEn) {
        return false;
    }
    std::string text(reading);
    // Signs cut from the head must not reach the lookup in converted form, so the shorter head is
    // converted afresh. If that fails, the caller's reading is used.
    if (rest.size() < characters.size()) {
        if (auto shorter = words_.readingOf(joined(rest), language, best)) {
            text = *shorter;
        }
    }
    return !words_.isDictionaryWord(text, best, keepSigns && typing_.recentLang() == "ru");
}

// Collects up to three Russian readings of the same input and answers true only if none of them is
// known, or, with nearMiss, close to a known word.
bool LayoutWordTests::russianReadingNeedsWord(std::string_view head, std::string_view language,
                                              std::string_view best, std::string_view reading,
                                              std::string_view token, bool rule, bool outsideContext,
                                              bool nearMiss) const {
    std::vector<std::string> characters = LayoutText::characters(head);
    if (!rule || language != "en" || best != "ru" ||
        characters.size() <= static_cast<std::size_t>(LayoutRules::shortGateMaxLen())) {
        return false;
    }
    // Recent Russian typing normally waives the demand for a word; outsideContext keeps the demand
    // in force.
    if (!outsideContext && typing_.recentLang() == "ru") {
        return false;
    }
    std::vector<std::string> readings{std::string(reading)};
    std::vector<std::string> rest = withoutTrailing(
        characters, [](const std::string& c) { return LayoutWordLists::punctLetterTrail().contains(c); });
    if (rest.size() < characters.size() && !rest.empty()) {
        if (auto shorter = words_.readingOf(joined(rest), language, best)) {
            readings.push_back(*shorter);
        }
    }
    // The token can hold more than the head, so its own conversion is tried as another candidate.
    if (token != reading) {
        if (auto whole = words_.readingOf(token, language, best)) {
            readings.push_back(*whole);
        }
    }
    if (!std::ranges::any_of(LayoutText::characters(readings.front()), LayoutText::isRussianLetter)) {
        return false;
    }
    for (const std::string& candidate : readings) {
        // An empty answer means there are no word lists to judge by; it counts as known here, so
        // missing data never causes a rejection.
        if (isKnownRussianText(candidate, false) != false) {
            return false;
        }
    }
    if (nearMiss) {
        for (const std::string& candidate : readings) {
            if (hasNearRussianWord(candidate, LayoutRules::ruNeedsWordTypoLen())) {
                return false;
            }
        }
    }
    return true;
}

// Splits the text into runs of Russian letters and wants each run known: "кто-то" is checked as
// "кто" and "то". Returns nothing when both main word lists are empty, and false when the text has
// no Russian letter. With strict, the isKnownShortWord and isKnownWord fallbacks are left out.
std::optional<bool> LayoutWordTests::isKnownRussianText(std::string_view text, bool strict) const {
    words_.loadSpellDataIfNeeded();
    if (words_.corpusFreq().empty() && words_.contents().openWords.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> words;
    std::string word;
    for (const std::string& c : LayoutText::characters(LayoutText::lowercased(text))) {
        if (LayoutText::isRussianLetter(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next run is
            // gathered.
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    if (words.empty()) {
        return false;
    }
    bool abbreviations = LayoutRules::ruAbbreviations();
    for (const std::string& w : words) {
        std::size_t length = LayoutText::characterCount(w);
        bool passes = false;
        // The order of these cases matters: a single letter is judged by isOneLetterWord alone,
        // even if the corpus lists it, and words of two or three letters never reach the open
        // words, the forms or the learned names.
        if (length == 1) {
            passes = LayoutWordData::isOneLetterWord(w, "ru");
        } else if (words_.corpusFreq().contains(w) || words_.isExceptionWord(w) ||
                   isRussianAbbreviation(w, abbreviations) || WorkVocabulary::isWorkTerm(w)) {
            passes = true;
        } else if (length < 4) {
            passes = !strict && words_.isKnownShortWord(w, "ru", true) == true;
        } else if (words_.contents().openWords.contains(w) || RuForms::contains(w) ||
                   words_.isLearnedName(w)) {
            passes = true;
        } else {
            passes = !strict && words_.isKnownWord(w, "ru", true) == true;
        }
        if (!passes) {
            return false;
        }
    }
    return true;
}

// Builds the variants one deletion, neighbour swap, replacement or insertion away and stops at the
// first known one. Six letters give at most 6 + 5 + 192 + 231 = 434 variants, so the cost grows
// with the word's length.
bool LayoutWordTests::hasNearRussianWord(std::string_view text, std::int64_t minimumLength) const {
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(text));
    if (static_cast<std::int64_t>(characters.size()) < minimumLength ||
        !std::ranges::all_of(characters, LayoutText::isRussianLetter)) {
        return false;
    }
    const bool forms = characters.size() >= nearMissFormsLength;
    auto known = [&](const std::vector<std::string>& candidate) {
        std::string word = joined(candidate);
        return words_.corpusFreq().contains(word) || words_.contents().openWords.contains(word) ||
               (forms && RuForms::contains(word));
    };
    const std::size_t n = characters.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::string> candidate = characters;
        candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i));
        if (known(candidate)) {
            return true;
        }
        if (i + 1 < n) {
            candidate = characters;
            std::swap(candidate[i], candidate[i + 1]);
            if (known(candidate)) {
                return true;
            }
        }
        // One copy serves all replacements at this position, because each pass overwrites the same
        // slot.
        candidate = characters;
        for (std::string_view letter : russianAlphabet) {
            if (letter == characters[i]) {
                continue;
            }
            candidate[i] = letter;
            if (known(candidate)) {
                return true;
            }
        }
    }
    // The range includes n, so a letter missing after the last one is found as well. The empty
    // string only makes room and is overwritten before each lookup.
    for (std::size_t at = 0; at <= n; ++at) {
        std::vector<std::string> candidate = characters;
        candidate.insert(candidate.begin() + static_cast<std::ptrdiff_t>(at), std::string());
        for (std::string_view letter : russianAlphabet) {
            candidate[at] = letter;
            if (known(candidate)) {
                return true;
            }
        }
    }
    return false;
}

// Judges a word still being typed: true when its English reading begins like no known English word
// or exception. A rule that is not given falls back to liveEnglishPrefixOn.
bool LayoutWordTests::liveEnglishPrefixHolds(std::string_view typed, std::string_view source,
                                             std::string_view target, std::string_view reading,
                                             std::optional<bool> rule) const {
    if (!rule.value_or(words_.liveEnglishPrefixOn()) || source != "ru" || target != "en" ||
        typing_.recentLang() == "en") {
        return false;
    }
    std::vector<std::string> letters = withoutTrailing(LayoutText::characters(typed), isCommaOrStop);
    if (letters.empty() || !std::ranges::all_of(letters, LayoutText::isRussianLetter)) {
        return false;
    }
    const std::optional<WordBeginnings>& beginnings = words_.englishWordBeginnings();
    if (!beginnings) {
        return false;
    }
    // An apostrophe at the end is kept, since an unfinished contraction such as "don'" needs it to
    // match.
    std::vector<std::string> text =
        withoutTrailing(LayoutText::characters(LayoutText::lowercased(reading)),
                        [](const std::string& c) { return !LayoutText::isLetter(c) && c != "'"; });
    if (text.empty()) {
        return false;
    }
    std::int64_t length = LayoutRules::liveEnPrefixLen();
    // With the default length of 3, "hello" is looked up as "hel"; a setting of zero or less looks
    // up the whole text.
    std::string prefix = length <= 0 ? joined(text) : joined(text, 0, static_cast<std::size_t>(length));
    std::string whole = joined(text);
    if (beginnings->contains(prefix) || words_.hasExceptionPrefix(prefix) ||
        words_.hasExceptionPrefix(whole)) {
        return false;
    }
    return !words_.isExceptionWord(whole);
}

// Checks the first run of Russian letters in a live reading, first by its beginning and then as a
// complete word.
bool LayoutWordTests::liveRussianReadingNeedsWord(std::string_view source, std::string_view target,
                                                  std::string_view reading, bool rule,
                                                  bool outsideContext) const {
    if (!rule || source != "en" || target != "ru" || (!outsideContext && typing_.recentLang() == "ru")) {
        return false;
    }
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(reading));
    // Without a Russian letter both iterators equal the end, which leaves the run empty.
    auto first = std::ranges::find_if(characters, LayoutText::isRussianLetter);
    auto last = std::find_if_not(first, characters.end(), LayoutText::isRussianLetter);
    std::vector<std::string> run(first, last);
    if (run.empty()) {
        return false;
    }
    std::int64_t setting = LayoutRules::liveRuPrefixLen();
    std::size_t wanted = setting <= 0 ? LayoutRules::livePrefixMaxLength : static_cast<std::size_t>(setting);
    // The smallest of the three limits wins: a run of six letters with a setting of 4 is checked
    // by its first four, provided the maximum allows four.
    std::size_t length = std::min({run.size(), wanted, LayoutRules::livePrefixMaxLength});
    if (length < LayoutRules::livePrefixMinLength) {
        return false;
    }
    // Beginnings are grouped by their length, so the lookup key must be the length just computed.
    // A length that has no group gives no verdict.
    auto beginnings = words_.contents().livePrefixes.find(static_cast<std::int64_t>(length));
    if (beginnings == words_.contents().livePrefixes.end() ||
        beginnings->second.contains(joined(run, 0, length))) {
        return false;
    }
    // An unlisted beginning can still be a complete known word, which clears it. Unlike in
    // russianReadingNeedsWord, an empty answer here does not count as known.
    return isKnownRussianText(joined(run), true) != true;
}

} // namespace marlet
