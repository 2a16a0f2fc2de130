/*
 * Guesses a text's language in stages, from cheap letter counts to word lookups. Letters are first
 * counted by script, and a dominant or too mixed script settles the verdict. Mostly Cyrillic text
 * is then tested for letters and hard signs foreign to Russian, and only what remains is split
 * into words for the Bulgarian list and the Russian word forms. The stages run in that order, and
 * the first clear sign wins.
 */
#include "delivery/LangGuess.hpp"

#include "layout/RuForms.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <set>

namespace marlet {

using platform::Text;

namespace {

// These letter sets hold both cases because `verdict` tests the text before it is lowercased.
constexpr std::u32string_view russianOnlyLetters = U"ыэёЫЭЁ";
constexpr std::u32string_view ukrainianLetters = U"іїєґІЇЄҐ";
constexpr std::u32string_view serbianMacedonianLetters = U"јљњћђџѓќѕЈЉЊЋЂЏЃЌЅ";
constexpr std::size_t minimumLetters = 3;
constexpr double scriptShare = 0.8;
constexpr std::size_t minimumWords = 5;
constexpr double russianShare = 2.0 / 3.0;
constexpr double foreignShare = 0.25;
constexpr std::size_t bulgarianWordsNeeded = 2;

const std::set<std::u32string>& bulgarianWords() {
    static const std::set<std::u32string> words{
        U"ще",    U"съм",  U"сме",  U"сте",       U"това",   U"този",      U"тази",      U"тези",
        U"какво", U"защо", U"къде", U"обаче",     U"защото", U"здравей",   U"здравейте", U"утре",
        U"днес",  U"тук",  U"сега", U"добре",     U"може",   U"трябва",    U"бъде",      U"искам",
        U"отида", U"още",  U"вече", U"благодаря", U"моля",   U"довиждане",
    };
    return words;
}

bool in(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

bool isCyrillic(char32_t c) {
    return c >= 0x0400 && c <= 0x052F;
}

// The ranges also take in signs such as × and ÷, which don't matter here because `verdict` skips
// whatever is not a letter first.
bool isLatin(char32_t c) {
    return (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x00C0 && c <= 0x024F) || (c >= U'A' && c <= U'Z') ||
           (c >= U'a' && c <= U'z');
}

// Words begin with a letter or digit and go on over letters, digits, "-" and "'", without a trailing
// run of "-" and "'".
std::vector<std::u32string> words(const std::vector<char32_t>& characters) {
    auto wordCharacter = [](char32_t c) { return Text::isLetter(c) || Text::isNumber(c); };
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < characters.size();) {
        if (!wordCharacter(characters[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < characters.size() &&
               (wordCharacter(characters[end]) || characters[end] == U'-' || characters[end] == U'\'')) {
            ++end;
        }
        std::size_t trimmed = end;
        // This stops at the latest at the word's first character, which is a letter or digit.
        // "кто-то--" gives "кто-то".
        while (characters[trimmed - 1] == U'-' || characters[trimmed - 1] == U'\'') {
            --trimmed;
        }
        out.emplace_back(characters.begin() + static_cast<std::ptrdiff_t>(i),
                         characters.begin() + static_cast<std::ptrdiff_t>(trimmed));
        i = end;
    }
    return out;
}

// The word is looked up as written and then with ё as е, so "ещё" is also found under "еще".
bool isRussianForm(std::u32string word) {
    if (RuForms::contains(Text::toUtf8(word))) {
        return true;
    }
    std::replace(word.begin(), word.end(), U'ё', U'е');
    return RuForms::contains(Text::toUtf8(word));
}

LangGuess::Verdict byWords(const std::vector<char32_t>& lowered, bool dictionary, bool russianOnlySeen) {
    std::vector<std::u32string> kept;
    for (auto& word : words(lowered)) {
        bool russianLetter = std::any_of(word.begin(), word.end(),
                                         [](char32_t c) { return (c >= U'а' && c <= U'я') || c == U'ё'; });
        // One-letter words such as "и" or "в" are shared by several Cyrillic languages and would
        // blur the share; numbers and Latin words drop out too.
        if (word.size() >= 2 && russianLetter) {
            kept.push_back(std::move(word));
        }
    }
    // A set, so a repeated word counts once: "ще ще" is one hit, and two different words are
    // needed. A single hit decides nothing, as "моля" is a Russian form too.
    std::set<std::u32string> bulgarian;
    for (const auto& word : kept) {
        if (bulgarianWords().contains(word)) {
            bulgarian.insert(word);
        }
    }
    if (bulgarian.size() >= bulgarianWordsNeeded) {
        return LangGuess::Verdict::cyrillicNotRu;
    }
    // With six words, four known forms reach two thirds and give `ru`. Two of eight are a quarter
    // and give `cyrillicNotRu`. A share in between, such as three of six, falls through to the
    // letters ы, э and ё.
    if (dictionary && kept.size() >= minimumWords) {
        auto found = static_cast<double>(std::count_if(kept.begin(), kept.end(), isRussianForm));
        double share = found / static_cast<double>(kept.size());
        if (share >= russianShare) {
            return LangGuess::Verdict::ru;
        }
        if (share <= foreignShare) {
            return LangGuess::Verdict::cyrillicNotRu;
        }
    }
    return russianOnlySeen ? LangGuess::Verdict::ru : LangGuess::Verdict::unknown;
}

} // namespace

bool LangGuess::dictionaryAvailable() {
    return RuForms::isOpen();
}

LangGuess::Verdict LangGuess::verdict(std::string_view text, bool dictionary) {
    std::size_t letters = 0, cyrillic = 0, latin = 0, other = 0;
    bool russianOnly = false, foreignLetter = false;
    for (char32_t c : Text::codePoints(text)) {
        if (!Text::isLetter(c)) {
            continue;
        }
        ++letters;
        russianOnly = russianOnly || in(russianOnlyLetters, c);
        foreignLetter = foreignLetter || in(ukrainianLetters, c) || in(serbianMacedonianLetters, c);
        isCyrillic(c) ? ++cyrillic : isLatin(c) ? ++latin : ++other;
    }
    if (letters < minimumLetters) {
        return Verdict::unknown;
    }
    auto total = static_cast<double>(letters);
    if (static_cast<double>(other) / total >= scriptShare) {
        return Verdict::other;
    }
    if (static_cast<double>(latin) / total >= scriptShare) {
        return Verdict::latin;
    }
    // Cyrillic needs at least twice the Latin letters: 6 against 3 goes on, 5 against 3 is
    // `unknown`. Letters of other scripts don't weigh in here.
    if (cyrillic == 0 || cyrillic < 2 * latin) {
        return Verdict::unknown;
    }
    // One foreign letter outweighs everything after it, so a Russian text quoting a single word
    // with "і" is `cyrillicNotRu`, even if it also has "ы".
    if (foreignLetter || hasForeignHardSign(text)) {
        return Verdict::cyrillicNotRu;
    }
    return byWords(Text::codePoints(Text::lowercased(text)), dictionary, russianOnly);
}

bool LangGuess::hasForeignHardSign(std::string_view text) {
    auto lowered = Text::codePoints(Text::lowercased(text));
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (lowered[i] != U'ъ') {
            continue;
        }
        // A hard sign at the end of the text is treated as if a space followed, which makes it
        // foreign. "объект" passes because е follows; "съм" does not.
        char32_t next = i + 1 < lowered.size() ? lowered[i + 1] : U' ';
        if (!in(U"еёюя", next)) {
            return true;
        }
    }
    return false;
}

} // namespace marlet
