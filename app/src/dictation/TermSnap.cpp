/*
 * Rewrites words of a dictated text that sound almost like a term of the vocabulary. The
 * vocabulary is cut into terms on each call, each with a key of rough sound classes; words of the
 * text that are long enough get such a key too, and the closest key within a small edit distance
 * picks the term. A word check can still veto the change. Replacements are gathered as UTF-16
 * ranges of the unchanged text and written in at the end.
 */
#include "dictation/TermSnap.hpp"

#include "dictation/SpeechWords.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace marlet::TermSnap {
namespace {

using platform::Text;

// A letter, then letters, digits and full stops.
constexpr std::string_view wordExpression = "[\\p{L}][\\p{L}\\p{N}\\.]*";

struct Group {
    std::u32string_view letters;
    std::string_view key;
};

// Tried in this order at each ASCII letter; the first that matches wins.
constexpr Group groups[] = {
    {U"tch", "C"}, {U"ch", "C"},  {U"sh", "S"},  {U"th", "T"},  {U"ph", "F"},  {U"ck", "K"}, {U"gh", ""},
    {U"kn", "N"},  {U"wh", "V"},  {U"qu", "KV"}, {U"oo", "U"},  {U"ee", "I"},  {U"ea", "I"}, {U"ou", "A"},
    {U"ow", "A"},  {U"ai", "I"},  {U"ay", "I"},  {U"ey", "I"},  {U"oa", "A"},  {U"ie", "I"}, {U"ju", "JU"},
    {U"ge", "JI"}, {U"gi", "JI"}, {U"ce", "SI"}, {U"ci", "SI"}, {U"cy", "SI"},
};

struct LetterKey {
    std::string_view key;
    std::u32string_view letters;
};

// Letters that sound alike share a row, Latin and Cyrillic together, so b and p both give P. One
// letter may give two key characters, as x gives KS, and the last row's letters give none.
constexpr LetterKey letterKeys[] = {
    {"A", U"aoао"},  {"I", U"eiyеёийыэя"}, {"U", U"uую"}, {"P", U"bpбп"}, {"K", U"cgkqгк"}, {"T", U"dtдт"},
    {"F", U"fvwвф"}, {"H", U"hх"},         {"J", U"j"},   {"L", U"lл"},   {"M", U"mм"},     {"N", U"nн"},
    {"R", U"rр"},    {"S", U"szжшщзс"},    {"KS", U"x"},  {"TS", U"ц"},   {"C", U"ч"},      {"", U"ъь"},
};

std::string_view keyOfLetter(char32_t letter) {
    for (const auto& row : letterKeys) {
        if (row.letters.find(letter) != std::u32string_view::npos) {
            return row.key;
        }
    }
    return {};
}

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Doubled sounds count once: "letter" gives LITTIR, then LITIR.
std::string collapsed(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (out.empty() || out.back() != c) {
            out.push_back(c);
        }
    }
    return out;
}

std::size_t characters(std::string_view text) {
    return Text::graphemeCount(text);
}

// The word without its trailing full stops, and those stops.
std::pair<std::string, std::string> cutTrailingStops(const std::string& word) {
    const std::size_t end = word.find_last_not_of('.');
    const std::size_t keep = end == std::string::npos ? 0 : end + 1;
    return {word.substr(0, keep), word.substr(keep)};
}

// A term key of 6 to 11 characters tolerates one edit and one of 12 to 17 two, as the division
// rounds down.
bool allowed(std::size_t termKeyLength, std::size_t distance) {
    return termKeyLength > 5 ? distance <= termKeyLength / 6 : distance == 1;
}

// The nearest allowed term, the earlier one on a tie.
const Term* nearestTerm(const std::string& key, const std::vector<Term>& terms) {
    const Term* nearest = nullptr;
    std::size_t best = 0;
    for (const auto& term : terms) {
        const std::size_t a = key.size();
        const std::size_t b = term.key.size();
        // The edit distance is at least the difference in length, so keys more than 2 apart are
        // passed over before the costlier comparison.
        if ((a > b ? a - b : b - a) > 2) {
            continue;
        }
        const std::size_t distance = editDistance(key, term.key);
        // A term whose key equals the word's is passed over as well: only a near miss counts, not
        // an exact match in sound.
        if (distance == 0 || !allowed(term.key.size(), distance)) {
            continue;
        }
        if (!nearest || distance < best) {
            nearest = &term;
            best = distance;
        }
    }
    return nearest;
}

struct Replacement {
    platform::Utf16Range range;
    std::u16string text;
};

struct DictionaryWords {
    std::map<std::string, bool, std::less<>> known;
    std::optional<std::string> language;
};

struct TermSnapWordPattern {
    platform::Regex pattern = platform::Regex::compile(wordExpression).value();
};

// Falls back from en_US to the first listed language that starts with "en", so {de, en_GB, en_AU}
// gives en_GB, and to plain "en" when there is none.
std::string englishLanguage(const std::vector<std::string>& available) {
    if (std::ranges::find(available, "en_US") != available.end()) {
        return "en_US";
    }
    for (const auto& language : available) {
        if (language.starts_with("en")) {
            return language;
        }
    }
    return "en";
}

} // namespace

// Lowercases first, since both tables hold lowercase letters, and drops digits, stops and other
// marks before grouping, so "Node.js" is read as nodejs and gives NATIJS. Letter groups go before
// single letters: ck gives one K.
std::string phoneticKey(std::string_view word) {
    std::u32string letters;
    for (char32_t c : Text::codePoints(Text::lowercased(word))) {
        if (Text::isLetter(c)) {
            letters.push_back(c);
        }
    }
    std::string key;
    for (std::size_t i = 0; i < letters.size();) {
        const Group* matched = nullptr;
        if (isAsciiLetter(letters[i])) {
            const std::u32string_view rest = std::u32string_view(letters).substr(i);
            for (const auto& group : groups) {
                if (rest.starts_with(group.letters)) {
                    matched = &group;
                    break;
                }
            }
        }
        if (matched) {
            key += matched->key;
            i += matched->letters.size();
        } else {
            key += keyOfLetter(letters[i]);
            ++i;
        }
    }
    return collapsed(key);
}

// Levenshtein distance by code points, with one row of the table kept instead of all. While the
// row is overwritten from left to right, diagonal holds the previous row's value one column to the
// left. For "ab" and "b" the row goes from 0 1 to 1 1 and then 2 1, so the distance is 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
    const auto x = Text::codePoints(a);
    const auto y = Text::codePoints(b);
    if (x.empty() || y.empty()) {
        return std::max(x.size(), y.size());
    }
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

bool hasNonPlainCharacters(std::string_view word) {
    return std::ranges::any_of(word, [](char c) {
        return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.');
    });
}

std::vector<Term> vocabularyTerms(std::string_view vocabulary) {
    std::vector<Term> terms;
    std::vector<std::string> seen;
    std::u32string candidate;
    // Closes the current candidate and empties it, whether or not it becomes a term. An inner
    // space marks a phrase and rules it out; "Docker" fails as its key TAKIR has 5 characters,
    // while "Kubernetes" passes with KUPIRNITIS.
    auto end = [&] {
        std::string text(Text::toUtf8(candidate));
        candidate.clear();
        const std::size_t first = text.find_first_not_of(" \t");
        const std::size_t last = text.find_last_not_of(" \t");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        text = cutTrailingStops(text).first;
        if (text.empty() || text.find(' ') != std::string::npos ||
            std::ranges::none_of(Text::codePoints(text), [](char32_t c) { return Text::isLetter(c); })) {
            return;
        }
        std::string key = phoneticKey(text);
        const std::string lower = Text::lowercased(text);
        if (key.size() <= 5 || std::ranges::find(seen, lower) != seen.end()) {
            return;
        }
        seen.push_back(lower);
        terms.push_back({std::move(text), std::move(key)});
    };
    for (char32_t c : Text::codePoints(vocabulary)) {
        if (c == U',' || c == U':' || c == U';' || c == U'?' || c == U'!') {
            end();
        } else if (Text::isLetter(c) && c > 0x7F) {
            // A non-ASCII letter ends the candidate and is itself dropped, so a Latin term amid
            // Cyrillic words is found without commas around it.
            end();
        } else {
            candidate.push_back(c);
        }
    }
    end();
    return terms;
}

// With the term Kubernetes, "kubernets." is cut to "kubernets" and the stop; its key KUPIRNITS is
// one edit from KUPIRNITIS, which a length of 10 allows, so "Kubernetes." is written unless isWord
// accepts a part of the word. The pairs leave out the stops.
Result snapTerms(std::string_view text, std::string_view vocabulary, const WordCheck& isWord) {
    const auto terms = vocabularyTerms(vocabulary);
    Result result{std::string(text), {}};
    if (terms.empty()) {
        return result;
    }
    const auto& wordPattern = platform::Platform::current().shared<TermSnapWordPattern>().pattern;
    const std::u16string units = Text::toUtf16(text);
    std::vector<Replacement> replacements;
    for (const auto& match : wordPattern.matches(std::u16string_view(units))) {
        const auto [word, stops] = cutTrailingStops(match.utf8());
        if (characters(word) < 4 || hasNonPlainCharacters(word)) {
            continue;
        }
        const std::string key = phoneticKey(word);
        if (key.size() < 6) {
            continue;
        }
        const Term* term = nearestTerm(key, terms);
        if (!term || Text::lowercased(term->text) == Text::lowercased(word)) {
            continue;
        }
        const auto runs = SpeechWords::letterRuns(word);
        // One letter run that is a real word keeps the whole word as dictated. The check comes
        // last so that spelling is looked up only for words with a near term.
        if (std::ranges::any_of(runs, [&](const std::string& run) { return isWord(run); })) {
            continue;
        }
        replacements.push_back({match.range(), Text::toUtf16(term->text + stops)});
        result.pairs.emplace_back(word, term->text);
    }
    std::u16string out = units;
    // Back to front, because a replacement of another length would shift the ranges that come
    // after it.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        out.replace(it->range.location, it->range.length, it->text);
    }
    result.text = Text::toUtf8(out);
    return result;
}

Result snapTerms(std::string_view text, std::string_view vocabulary) {
    return snapTerms(text, vocabulary, isDictionaryWord);
}

bool isDictionaryWord(const std::string& word) {
    auto& words = platform::Platform::current().shared<DictionaryWords>();
    if (const auto it = words.known.find(word); it != words.known.end()) {
        return it->second;
    }
    auto& checker = platform::Desktop::current().spellChecker();
    if (!words.language) {
        words.language = englishLanguage(checker.availableLanguages());
    }
    const auto misspelled = checker.checkSpelling(word, 0, *words.language, false);
    // No misspelled range, or an empty one, means the checker accepted the word. Both verdicts are
    // remembered.
    const bool known = misspelled.location == platform::SpellChecker::notFound || misspelled.length == 0;
    words.known.emplace(word, known);
    return known;
}

} // namespace marlet::TermSnap
