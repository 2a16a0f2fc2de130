/*
 * Decides which words a correction must leave alone, from the person's own lists, the shipped ones
 * and the words remembered after an undo. Words are lower-cased before any lookup, then tried as
 * they are and with "ё" written as "е". The public tests differ in how wide a net they cast:
 * isProtected takes in the most lists and also the parts of hyphenated words, isYoGuarded leaves
 * out the frequency and open word lists, and isKnownForActions adds an English lookup. The tests
 * load the spell data before asking the switcher's lists, except isKnownToPerson, which leaves
 * that to its caller.
 */
#include "polish/PolishTerms.hpp"

#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/RuForms.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "lexicon/WorkVocabulary.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PunctuationMerge.hpp"

#include <algorithm>
#include <vector>

namespace marlet::PolishTerms {

using platform::Text;

// The stored array is read anew on each call, so the tests below fetch it once and pass it on. A
// missing key gives an empty set.
std::set<std::string, std::less<>> exceptions() {
    const auto stored = platform::Defaults::standard().stringArray(exceptionsKey);
    return stored ? std::set<std::string, std::less<>>(stored->begin(), stored->end())
                  : std::set<std::string, std::less<>>{};
}

void rememberExceptions(std::string_view text) {
    std::vector<std::string> usable;
    for (const auto& token : PunctuationMerge::words(text)) {
        std::string word = Text::lowercased(token.word);
        const auto scalars = Text::codePoints(word);
        // Single characters and tokens without a letter are not remembered: "a" and "42" are
        // dropped, while "ok" is kept.
        if (Text::graphemeCount(word) >= 2 &&
            std::ranges::any_of(scalars, [](char32_t c) { return Text::isLetter(c); })) {
            usable.push_back(std::move(word));
        }
    }
    if (usable.empty()) {
        return;
    }
    auto stored = exceptions();
    const std::size_t before = stored.size();
    stored.insert(usable.begin(), usable.end());
    // An unchanged size means that each word was already there, so nothing is written or logged.
    if (stored.size() == before) {
        return;
    }
    (void)platform::Defaults::standard().set(exceptionsKey,
                                             platform::Defaults::Array(stored.begin(), stored.end()));
    Log::write("polish/undo: remembered " + Log::userText(Text::joined(usable, ", ")) +
               " — will not correct again");
}

namespace {

bool hasDigit(const std::vector<char32_t>& scalars) {
    return std::ranges::any_of(scalars, [](char32_t c) { return Text::isNumber(c); });
}

// Of a lower-cased word.
bool hasAsciiLetter(const std::vector<char32_t>& scalars) {
    return std::ranges::any_of(scalars, [](char32_t c) { return c >= U'a' && c <= U'z'; });
}

// Empty, a single character, a number or a Latin letter: the model never touches such a word. The
// word is lower-cased.
bool isPlainlyProtected(std::string_view word) {
    const auto scalars = Text::codePoints(word);
    return Text::graphemeCount(word) <= 1 || hasDigit(scalars) || hasAsciiLetter(scalars);
}

// Only the lower-case letter is replaced, so the word has to be lower-cased first: "ёлка" becomes
// "елка", while a capital "Ё" would stay.
std::string yoFolded(std::string_view word) {
    std::string folded(word);
    for (std::size_t at = folded.find("ё"); at != std::string::npos; at = folded.find("ё", at)) {
        folded.replace(at, std::string_view("ё").size(), "е");
    }
    return folded;
}

// The person's and the shipped word lists (steps 3 to 8 of the known-to-person test).
bool isInWordLists(const std::string& form, const LayoutSwitcher& switcher,
                   const std::set<std::string, std::less<>>& polishExceptions) {
    return switcher.words().exceptions().contains(form) ||
           switcher.words().contents().learnedNames.contains(form) || polishExceptions.contains(form) ||
           PersonalDictionary::contains(form) || WorkVocabulary::isWorkTerm(form) || RuForms::contains(form);
}

// The second form is tried only if folding changed something. The match runs one way: a list
// holding "елка" covers the word "ёлка", but a list holding only "ёлка" does not cover "елка".
template <class Test> bool eitherForm(std::string_view word, const Test& test) {
    const std::string lower = Text::lowercased(word);
    if (test(lower)) {
        return true;
    }
    const std::string folded = yoFolded(lower);
    return folded != lower && test(folded);
}

} // namespace

// Expects the spell data to be loaded already; isProtected and isKnownForActions see to that
// before they call it. The remembered exceptions are fetched once here and serve both forms.
bool isKnownToPerson(std::string_view word, const LayoutSwitcher& switcher) {
    const auto polishExceptions = exceptions();
    return eitherForm(word, [&](const std::string& form) {
        return switcher.words().corpusFreq().contains(form) ||
               switcher.words().contents().openWords.contains(form) ||
               isInWordLists(form, switcher, polishExceptions);
    });
}

bool isProtected(std::string_view word, const LayoutSwitcher& switcher) {
    const std::string lower = Text::lowercased(word);
    // This needs no list, so numbers, Latin words and single characters are settled before any
    // spell data is loaded.
    if (isPlainlyProtected(lower)) {
        return true;
    }
    switcher.words().loadSpellDataIfNeeded();
    if (isKnownToPerson(lower, switcher)) {
        return true;
    }
    if (lower.find('-') == std::string::npos) {
        return false;
    }
    std::vector<std::string> parts;
    // Empty pieces are skipped, so a leading, trailing or doubled hyphen adds no part. "кто-то"
    // gives "кто" and "то", while "-а-" gives only "а".
    for (std::size_t start = 0; start <= lower.size();) {
        const std::size_t end = std::min(lower.find('-', start), lower.size());
        if (end > start) {
            parts.push_back(lower.substr(start, end - start));
        }
        start = end + 1;
    }
    // Two parts are required because all_of is true for an empty list, and because a lone part
    // would let a stray hyphen pass for a compound. One unknown part leaves the whole word open to
    // correction.
    return parts.size() >= 2 && std::ranges::all_of(parts, [&](const std::string& part) {
               return isKnownToPerson(part, switcher);
           });
}

// A narrower test than isProtected: a word found only in the frequency or open word lists is not
// guarded, and hyphenated words are not tried by their parts.
bool isYoGuarded(std::string_view word, const LayoutSwitcher& switcher) {
    const std::string lower = Text::lowercased(word);
    if (isPlainlyProtected(lower)) {
        return true;
    }
    switcher.words().loadSpellDataIfNeeded();
    const auto polishExceptions = exceptions();
    return eitherForm(
        lower, [&](const std::string& form) { return isInWordLists(form, switcher, polishExceptions); });
}

bool isKnownForActions(std::string_view word, const LayoutSwitcher& switcher) {
    const std::string lower = Text::lowercased(word);
    // These lookups come first because they do not need the spell data. An empty word counts as
    // known, so it calls for no action.
    if (lower.empty() || PersonalDictionary::contains(lower) ||
        LayoutWordLists::builtInExceptions().contains(lower)) {
        return true;
    }
    switcher.words().loadSpellDataIfNeeded();
    if (isKnownToPerson(lower, switcher)) {
        return true;
    }
    // Unlike in isProtected, Latin letters alone do not make a word known here; such a word still
    // has to be found as an English one.
    return hasAsciiLetter(Text::codePoints(lower)) && switcher.words().isKnownWord(lower, "en") == true;
}

} // namespace marlet::PolishTerms
