#include "diagnostics/SecretValues.hpp"

#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretVocabulary.hpp"
#include "platform/foundation/NumberWords.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace marlet::SecretValues {
namespace {

using platform::Text;
using Role = SecretVocabulary::Role;
using WordSet = std::unordered_set<std::u16string>;

// What ICU writes with numbers in every language of the vocabulary, folded as the vocabulary folds;
// a currency's code as ICU writes it, so that "ALL" is a currency and "all" a word.
struct IcuWords {
    WordSet numbers, durations, currencyCodes, currencyNames;
};

const IcuWords& icuWords() {
    static const IcuWords words = [] {
        IcuWords made;
        const auto fold = [](std::string_view word) { return SecretVocabulary::folded(Text::toUtf16(word)); };
        for (const auto& language : SecretVocabulary::shared().languages()) {
            for (const auto& number : platform::NumberWords::spelledNumbers(language)) {
                made.numbers.insert(fold(number));
            }
            for (const auto& unit : platform::NumberWords::durationUnits(language)) {
                made.durations.insert(fold(unit));
            }
            for (const auto& currency : platform::NumberWords::currencies(language)) {
                const bool code = currency.size() == 3 &&
                                  std::ranges::all_of(currency, [](char c) { return c >= 'A' && c <= 'Z'; });
                if (code) {
                    made.currencyCodes.insert(Text::toUtf16(currency));
                    continue;
                }
                // A name of words is known by its last: "US dollars", "евро".
                const std::size_t last = currency.rfind(' ');
                made.currencyNames.insert(
                    fold(last == std::string::npos ? currency : currency.substr(last + 1)));
            }
        }
        return made;
    }();
    return words;
}

bool isDigit(char16_t unit) {
    return SecretUnits::isDigit(unit);
}

bool isLetter(char16_t unit) {
    return SecretUnits::isLetter(unit);
}

bool isSpace(char16_t unit) {
    return SecretUnits::isSpace(unit);
}

bool isDigits(std::u16string_view text) {
    return !text.empty() && std::ranges::all_of(text, isDigit);
}

// The signs a unit is written with after a number: "20%", "52.52°".
bool isUnitSign(std::u16string_view text) {
    return text == u"%" || text == u"‰" || text == u"°" || text == u"′" || text == u"″";
}

bool isCurrencySymbol(std::u16string_view text) {
    // A symbol is one or two characters; in ASCII only "$" is one.
    if (text.empty() || text.size() > 4) {
        return false;
    }
    if (std::ranges::all_of(text, [](char16_t unit) { return unit < 0x80; })) {
        return text == u"$";
    }
    const auto points = Text::codePoints(text);
    return !points.empty() &&
           std::ranges::all_of(points, [](char32_t c) { return Text::isCurrencySymbol(c); });
}

bool holdsDigit(std::u16string_view run) {
    return std::ranges::any_of(run, isDigit);
}

// `folded` is the run folded as the vocabulary folds.
bool isCurrency(std::u16string_view run, const std::u16string& folded) {
    if (holdsDigit(run)) {
        return false; // a currency's name, code and symbol have none
    }
    const auto& words = icuWords();
    const bool code = run.size() == 3 &&
                      std::ranges::all_of(run, [](char16_t unit) { return unit >= u'A' && unit <= u'Z'; });
    return isCurrencySymbol(run) || (code && words.currencyCodes.contains(std::u16string(run))) ||
           words.currencyNames.contains(folded);
}

bool isCurrency(std::u16string_view run) {
    return isCurrency(run, SecretVocabulary::folded(run));
}

bool isUnit(std::u16string_view run, const std::u16string& folded) {
    if (isUnitSign(run)) {
        return true;
    }
    if (holdsDigit(run)) {
        return false;
    }
    return icuWords().durations.contains(folded) ||
           std::ranges::any_of(
               SecretVocabulary::shared().meanings(folded),
               [](const SecretVocabulary::Meaning& meaning) { return meaning.role == Role::unit; });
}

bool isUnit(std::u16string_view run) {
    return isUnit(run, SecretVocabulary::folded(run));
}

// A number in digits: with a fraction or grouped ("52.5200", "1,299.00", "1 299"), a range or groups
// a hyphen joins ("8-64", "482-913"), at least one ("8+"), or with its sign ("-0.1246").
struct Number {
    std::size_t digits = 0;
    bool fraction = false; // a quantity: no code has one
    bool hyphened = false;
    bool leadingZero = false;
};

std::optional<Number> numberIn(std::u16string_view run) {
    if (run.ends_with(u'+')) {
        run.remove_suffix(1);
    }
    // A sign before it: a longitude west, a temperature below zero ("-0.1246", "−5").
    if (run.size() > 1 && std::u16string_view(u"-+\u2212").find(run.front()) != std::u16string_view::npos) {
        run.remove_prefix(1);
    }
    if (run.empty() || !isDigit(run.front()) || !isDigit(run.back())) {
        return std::nullopt;
    }
    Number number;
    number.leadingZero = run.size() > 1 && run.front() == u'0';
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (isDigit(run[i])) {
            ++number.digits;
            continue;
        }
        if (!isDigit(run[i - 1]) || !isDigit(run[i + 1])) {
            return std::nullopt;
        }
        if (run[i] == u'-' || run[i] == u'–') {
            number.hyphened = true;
        } else if (std::u16string_view(u".,'\u00a0\u202f").find(run[i]) != std::u16string_view::npos) {
            number.fraction = true;
        } else {
            return std::nullopt;
        }
    }
    return number;
}

enum class Kind { number, spelledNumber, unit, currency, measure, made, word, other };

struct Token {
    Kind kind;
    Number number;
    std::size_t length = 0;
};

bool isSmallWord(std::u16string_view run) {
    return !run.empty() &&
           std::ranges::all_of(run, [](char16_t unit) { return SecretUnits::is(unit, SecretUnits::lower); });
}

bool isCapital(char16_t unit) {
    return unit >= u'A' && unit <= u'Z';
}

// Whether `run` is pieces between `joiner`s, none empty, each as `piece` wants, and how many.
template <class Piece> std::size_t piecesOf(std::u16string_view run, char16_t joiner, Piece&& piece) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = std::min(run.find(joiner, at), run.size());
        if (end == at || !piece(run.substr(at, end - at))) {
            return 0;
        }
        ++count;
        if (end == run.size()) {
            return count;
        }
        at = end + 1;
    }
}

// Words of small letters a hyphen or a slash joins: "e-mail", "log/errors", "and/or".
bool isJoinedWords(std::u16string_view run) {
    const auto words = [](std::u16string_view piece) {
        return piecesOf(piece, u'-', [](std::u16string_view word) {
                   return std::ranges::all_of(word, [](char16_t unit) {
                       return isLetter(unit) && !SecretUnits::is(unit, SecretUnits::upper);
                   });
               }) > 0;
    };
    return piecesOf(run, u'/', words) > 0;
}

// The name of an algorithm or a standard: two or three pieces a hyphen joins, each capitals with a
// few digits after them or digits alone, one of capitals ("DSA-SHA1", "SHA3-256", "AES-256-GCM").
bool isStandardName(std::u16string_view run) {
    if (run.empty() || !isCapital(run.front()) || run.find(u'-') == std::u16string_view::npos) {
        return false;
    }
    const std::size_t pieces = piecesOf(run, u'-', [](std::u16string_view piece) {
        const auto letters =
            static_cast<std::size_t>(std::ranges::find_if_not(piece, isCapital) - piece.begin());
        const std::u16string_view digits = piece.substr(letters);
        if (!digits.empty() && !isDigits(digits)) {
            return false;
        }
        return letters == 0 ? digits.size() <= 4 : letters >= 2 && letters <= 6 && digits.size() <= 3;
    });
    return pieces >= 2 && pieces <= 3;
}

// A host's name or a file's, as written in small letters: labels of letters, digits and hyphens a
// point joins, the last of two to six letters ("deb.nodesource.com", "cakey.pem").
bool isHostName(std::u16string_view run) {
    const std::size_t point = run.rfind(u'.');
    if (point == std::u16string_view::npos) {
        return false;
    }
    const std::u16string_view last = run.substr(point + 1);
    if (last.size() < 2 || last.size() > 6 || !isSmallWord(last)) {
        return false;
    }
    return piecesOf(run, u'.', [](std::u16string_view label) {
               return label.front() != u'-' && label.back() != u'-' &&
                      std::ranges::all_of(label, [](char16_t unit) {
                          return SecretUnits::is(unit, SecretUnits::lower) ||
                                 SecretUnits::isAsciiDigit(unit) || unit == u'-';
                      });
           }) >= 2;
}

// A number written together with its currency or its unit: "€49", "49€", "20%", "12h", "$9.99/month";
// or a whole number over a word of small letters, what it counts per or is of: a port and its protocol
// ("464/tcp"), "3/day".
bool isMeasureRun(std::u16string_view run) {
    const std::size_t slash = run.find(u'/');
    if (slash != std::u16string_view::npos && slash > 0) {
        const std::u16string_view per = run.substr(slash + 1);
        if (per.empty() || !std::ranges::all_of(per, isLetter)) {
            return false;
        }
        run = run.substr(0, slash);
        if (isDigits(run) && isSmallWord(per)) {
            return true;
        }
    }
    const std::size_t first = run.find_first_of(u"0123456789");
    const std::size_t last = run.find_last_of(u"0123456789");
    if (first == std::u16string_view::npos || !numberIn(run.substr(first, last - first + 1))) {
        return false;
    }
    const std::u16string_view before = run.substr(0, first);
    const std::u16string_view after = run.substr(last + 1);
    return (before.empty() != after.empty()) &&
           (before.empty() ? isCurrencySymbol(after) || isUnit(after) : isCurrencySymbol(before));
}

std::u16string_view trimmedRun(std::u16string_view run) {
    constexpr std::u16string_view opening = u"([{\"'«“„‘";
    constexpr std::u16string_view closing = u".,;:!?)]}\"'»”’";
    while (!run.empty() && opening.find(run.front()) != std::u16string_view::npos) {
        run.remove_prefix(1);
    }
    while (!run.empty() && closing.find(run.back()) != std::u16string_view::npos) {
        run.remove_suffix(1);
    }
    return run;
}

// A time of day or a span of them ("14:00", "9:30-10:15", "14:05:33") or a date ("2026-03-01",
// "01.03.2026", "03/01/2026"): when a thing happens, which no secret is.
bool isTimeOrDate(std::u16string_view run) {
    const auto digitsThen = [&](std::size_t& at, std::size_t least, std::size_t most) {
        const std::size_t from = at;
        while (at < run.size() && at - from < most && isDigit(run[at]) && run[at] < 0x80) {
            ++at;
        }
        return at - from >= least;
    };
    const auto time = [&](std::size_t& at) {
        if (!digitsThen(at, 1, 2) || at >= run.size() || run[at] != u':' || !digitsThen(++at, 2, 2)) {
            return false;
        }
        if (at < run.size() && run[at] == u':') {
            return digitsThen(++at, 2, 2);
        }
        return true;
    };
    std::size_t at = 0;
    if (time(at)) {
        if (at < run.size() && (run[at] == u'-' || run[at] == u'–')) {
            return time(++at) && at == run.size();
        }
        return at == run.size();
    }
    at = 0;
    std::size_t fields = 0;
    char16_t separator = 0;
    while (fields < 3 && digitsThen(at, 1, 4)) {
        ++fields;
        if (at == run.size() || fields == 3) {
            break;
        }
        if ((run[at] != u'-' && run[at] != u'.' && run[at] != u'/') ||
            (separator != 0 && run[at] != separator)) {
            return false;
        }
        separator = run[at++];
    }
    return fields == 3 && at == run.size();
}

Token tokenOf(std::u16string_view run) {
    if (isTimeOrDate(run)) {
        return {Kind::measure, {}};
    }
    if (const auto number = numberIn(run)) {
        return {Kind::number, *number, run.size()};
    }
    const std::u16string folded = SecretVocabulary::folded(run);
    if (isCurrency(run, folded)) {
        return {Kind::currency, {}};
    }
    if (isUnit(run, folded)) {
        return {Kind::unit, {}};
    }
    if (isMeasureRun(run)) {
        return {Kind::measure, {}};
    }
    if (icuWords().numbers.contains(folded)) {
        return {Kind::spelledNumber, {}};
    }
    if (looksMade(run)) {
        return {Kind::made, {}, run.size()};
    }
    const bool letters = std::ranges::any_of(run, isLetter);
    return {letters ? Kind::word : Kind::other, {}};
}

// A run of a script written without spaces is cut where ICU's word breaks cut it: "8文字以上".
bool isWrittenWithoutSpaces(char32_t c) {
    const auto script = Text::scriptCode(c);
    return script == "Hani" || script == "Hira" || script == "Kana" || script == "Thai";
}

void addRun(std::vector<std::u16string_view>& runs, std::u16string_view run) {
    const bool unspaced = SecretUnits::holdsSurrogate(run)
                              ? std::ranges::any_of(Text::codePoints(run), isWrittenWithoutSpaces)
                              : std::ranges::any_of(run, SecretUnits::isUnspaced);
    if (!unspaced) {
        runs.push_back(run);
        return;
    }
    const auto boundaries = Text::wordBoundaries(run);
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        const auto piece = trimmedRun(run.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
        if (!piece.empty() && !isSpace(piece.front())) {
            runs.push_back(piece);
        }
    }
}

// The runs of a text between its blanks, without the signs around them.
std::vector<std::u16string_view> runsOf(std::u16string_view text) {
    std::vector<std::u16string_view> runs;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSpace(text[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        if (const auto run = trimmedRun(text.substr(at, end - at)); !run.empty()) {
            addRun(runs, run);
        }
        at = end;
    }
    return runs;
}

bool joinsASentence(std::u16string_view word) {
    return std::ranges::any_of(SecretVocabulary::shared().meanings(SecretVocabulary::folded(word)),
                               [](const SecretVocabulary::Meaning& meaning) {
                                   return meaning.role == Role::copula || meaning.role == Role::link;
                               });
}

bool isCounted(Kind kind) {
    return kind == Kind::unit || kind == Kind::currency;
}

// The code points of a run: its units where no surrogate stands in it.
std::u32string pointsOf(std::u16string_view run) {
    if (SecretUnits::holdsSurrogate(run)) {
        const auto points = Text::codePoints(run);
        return std::u32string(points.begin(), points.end());
    }
    return std::u32string(run.begin(), run.end());
}

bool isLetterPoint(char32_t c) {
    return c < 0x10000 ? SecretUnits::isLetter(static_cast<char16_t>(c)) : Text::isLetter(c);
}

bool isUpperPoint(char32_t c) {
    return c < 0x10000 ? SecretUnits::is(static_cast<char16_t>(c), SecretUnits::upper) : Text::isUppercase(c);
}

// A word as a language writes it: five small letters or more, three in ten of them vowels, as a
// program's made run seldom has them ("infinity", not "xkcdq").
bool isWordOfALanguage(std::u16string_view run) {
    if (run.size() < 5 ||
        !std::ranges::all_of(run, [](char16_t unit) { return SecretUnits::is(unit, SecretUnits::lower); })) {
        return false;
    }
    const auto vowels = std::ranges::count_if(run, [](char16_t unit) {
        return std::u16string_view(u"aeiouyаеёиоуыэюяàáâäèéêëìíîïòóôöùúûü").find(unit) !=
               std::u16string_view::npos;
    });
    return static_cast<std::size_t>(vowels) * 10 >= run.size() * 3;
}

struct Reading {
    bool describes = false;
    bool oneWord = false;     // one word of a language, as "infinity" is
    bool smallNumber = false; // a whole number of one or two digits: it counts or sets, "pass = 0"
    std::size_t joining = 0;  // words that join a sentence's words: "the", "use", "of"
    bool sentence = false;    // four words or more, two of them such words, nothing made
    bool made = false;        // a made run of four or more, or a code
    bool madeShort = false;   // a made run shorter: "B12", "14A"
    std::size_t words = 0;    // of two letters or more: a phrase has two
    std::size_t numbers = 0;  // small ones, that count
    bool name = false;        // one word with a capital: "Tuesday", "John"
};

Reading read(std::u16string_view value) {
    std::vector<Token> tokens;
    const auto runs = runsOf(value);
    for (const auto run : runs) {
        tokens.push_back(tokenOf(run));
    }
    std::vector<bool> explained(tokens.size(), false);
    Reading reading;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Kind kind = tokens[i].kind;
        const bool number = kind == Kind::number || kind == Kind::spelledNumber;
        if (kind == Kind::measure || (kind == Kind::number && tokens[i].number.fraction)) {
            reading.describes = explained[i] = true;
        } else if (number && i + 1 < tokens.size() && isCounted(tokens[i + 1].kind)) {
            reading.describes = explained[i] = true;
        } else if (kind == Kind::number && i > 0 && tokens[i - 1].kind == Kind::currency) {
            reading.describes = explained[i] = true;
        }
        if (kind == Kind::made) {
            (tokens[i].length >= 4 ? reading.made : reading.madeShort) = true;
        }
    }
    // A number no unit explains is a code when it is one: four digits or more, or with the leading
    // zero of a code, or in groups that make four or more ("4 8 2 1", "482-913").
    std::size_t grouped = 0;
    for (std::size_t i = 0; i <= tokens.size(); ++i) {
        if (i < tokens.size() && tokens[i].kind == Kind::number && !explained[i]) {
            const Number& number = tokens[i].number;
            const bool code = number.digits >= 4 || number.leadingZero;
            reading.made = reading.made || code;
            reading.numbers += code ? 0 : 1;
            grouped += number.digits;
            continue;
        }
        reading.made = reading.made || grouped >= 4;
        grouped = 0;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto points = pointsOf(runs[i]);
        // Words a hyphen joins are a word: "well-known".
        const bool word =
            (points.size() >= 2 && isLetterPoint(points.front()) &&
             std::ranges::all_of(points, [](char32_t c) { return isLetterPoint(c) || c == U'-'; })) ||
            isHostName(runs[i]);
        // Each of the words a hyphen joins counts: "always-impersonate" is two.
        reading.words += word && tokens[i].kind == Kind::word
                             ? 1 + static_cast<std::size_t>(std::ranges::count(points, U'-'))
                             : 0;
        reading.joining += word && joinsASentence(runs[i]) ? 1 : 0;
        reading.name =
            runs.size() == 1 && ((word && isUpperPoint(points.front()) &&
                                  std::ranges::none_of(points.begin() + 1, points.end(),
                                                       [](char32_t c) { return isUpperPoint(c); })) ||
                                 isStandardName(runs[i]));
    }
    reading.sentence = runs.size() >= 4 && reading.joining >= 2 && !reading.made && !reading.madeShort;
    reading.oneWord = runs.size() == 1 && isWordOfALanguage(runs[0]);
    reading.smallNumber = runs.size() == 1 && tokens[0].kind == Kind::number &&
                          tokens[0].number.digits <= 2 && !tokens[0].number.leadingZero &&
                          !tokens[0].number.fraction;
    return reading;
}

} // namespace

bool looksMade(std::u16string_view run) {
    // The signs that end a sentence are the sentence's: "vergeten?".
    while (!run.empty() && (run.back() == u'?' || run.back() == u'!')) {
        run.remove_suffix(1);
    }
    if (isDigits(run)) {
        return run.size() >= 4;
    }
    if (const auto number = numberIn(run); number && number->fraction) {
        return false;
    }
    const auto isLetterOrDigit = [](char16_t unit) { return isLetter(unit) || isDigit(unit); };
    if (std::ranges::none_of(run, isLetterOrDigit)) {
        return false; // a sign of its own: "!=", "<="
    }
    if (isJoinedWords(run) || isStandardName(run) || isHostName(run)) {
        return false;
    }
    return std::ranges::any_of(run,
                               [](char16_t unit) {
                                   return isDigit(unit) ||
                                          std::u16string_view(u"._~+/=-!@#$%^&*?").find(unit) !=
                                              std::u16string_view::npos;
                               }) ||
           std::ranges::adjacent_find(run, [](char16_t a, char16_t b) {
               return SecretUnits::is(a, SecretUnits::lower) && SecretUnits::is(b, SecretUnits::upper);
           }) != run.end();
}

namespace {

// A value read before is looked up: a log and a long text hold the same short values over and over.
Reading readOnce(std::u16string_view value) {
    constexpr std::size_t keptValues = 4096;
    constexpr std::size_t longestKept = 256;
    if (value.size() > longestKept) {
        return read(value);
    }
    thread_local SecretVocabulary::WordMap<Reading> readings;
    if (const auto found = readings.find(value); found != readings.end()) {
        return found->second;
    }
    if (readings.size() >= keptValues) {
        readings.clear();
    }
    return readings.emplace(value, read(value)).first->second;
}

} // namespace

bool holdsSecret(std::u16string_view value, SecretWords::Kind kind) {
    const Reading reading = readOnce(value);
    // Words with what they count, or a count with its words: "3 of 5", "2 adults".
    const bool counts = reading.words >= 2 || (reading.words >= 1 && reading.numbers >= 1);
    switch (kind) {
    case SecretWords::Kind::signIn:
        return reading.made || reading.madeShort || !(reading.describes || reading.sentence);
    case SecretWords::Kind::phrase:
        return reading.made || reading.madeShort || !reading.describes;
    // A number of two digits at the most under a pin's, a pass's or a program's key counts or sets:
    // a PIN and a code have four ("pin=4" of a board, "pass = 0").
    case SecretWords::Kind::everyday:
        return !reading.smallNumber && (reading.made || !(reading.describes || counts));
    case SecretWords::Kind::made:
        return !reading.smallNumber &&
               (reading.made || !(reading.describes || counts || reading.name || reading.oneWord));
    }
    return true;
}

bool measures(std::u16string_view text, platform::Utf16Range number) {
    const auto runAt = [&](std::size_t from, int step) {
        std::size_t at = from;
        if (step > 0) {
            at += at < text.size() && text[at] == u' ' ? 1 : 0;
            std::size_t end = at;
            while (end < text.size() && !isSpace(text[end])) {
                ++end;
            }
            return trimmedRun(text.substr(at, end - at));
        }
        at -= at > 0 && text[at - 1] == u' ' ? 1 : 0;
        std::size_t start = at;
        while (start > 0 && !isSpace(text[start - 1])) {
            --start;
        }
        return trimmedRun(text.substr(start, at - start));
    };
    const std::u16string_view after = runAt(number.end(), 1);
    const std::u16string_view before = runAt(number.location, -1);
    return (!after.empty() && (isUnit(after) || isCurrency(after))) ||
           (!before.empty() && isCurrency(before));
}

bool isCount(std::u16string_view value) {
    const std::size_t blank = value.find(u' ');
    const std::u16string_view number = value.substr(0, blank);
    if (!isDigits(number) || (number.size() > 1 && number.front() == u'0')) {
        return false;
    }
    // A count that words go on to tell of: "3 of 5 set", "12 saved"; a number as long as a PIN is one.
    return blank == std::u16string_view::npos ||
           (number.size() <= 3 && blank + 1 < value.size() && SecretUnits::isLetter(value[blank + 1]));
}

} // namespace marlet::SecretValues
