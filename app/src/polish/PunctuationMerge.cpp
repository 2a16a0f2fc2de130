/*
 * Merges a corrector's text into the person's: punctuation, case and ё may come from the
 * corrector, while other word changes need the caller's consent. merge() cuts both texts into
 * words, and Assembly pairs the words by key and writes the person's words and the gaps between
 * them in order, choosing a side for each. The finished text is cut into words again and compared
 * with the words chosen; when they disagree the person's text is returned. The word cutting and
 * keys are also what the underline uses to tell whether words changed.
 */
#include "polish/PunctuationMerge.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace marlet::PunctuationMerge {
namespace {

using platform::Text;

// Texts are brought to NFC before being searched for ё, so that one written as е with a combining
// mark is found too.
constexpr std::string_view yo = "ё";
constexpr std::string_view yoUpper = "Ё";
constexpr std::string_view ye = "е";
constexpr std::string_view yeUpper = "Е";

// The 36 abbreviations after which a period does not end a sentence.
const std::set<std::string, std::less<>>& abbreviations() {
    // Entries must be in the form wordKey() gives, lower case and with е for ё, because they are
    // looked up by that key.
    static const std::set<std::string, std::less<>> set{
        "т",    "е",   "д",   "п",   "др",  "пр",   "проч", "доп",  "см",   "стр", "рис", "табл",
        "гл",   "ст",  "тыс", "руб", "коп", "шт",   "экз",  "ул",   "г",    "гг",  "обл", "кв",
        "корп", "зам", "изд", "ред", "им",  "англ", "рус",  "напр", "макс", "мин", "ср",  "соотв"};
    return set;
}

// What can begin a word; the hyphen and apostrophe can only continue one.
bool isLetterOrNumber(std::string_view character) {
    const char32_t c = firstScalar(character);
    return Text::isLetter(c) || Text::isNumber(c);
}

bool isWhitespaceCharacter(std::string_view character) {
    return Text::beginsWithWhitespace(character);
}

// A gap of marks without white space, as in и/или or a,b: the words on both sides are glued.
bool isGluedGap(const std::vector<std::string>& gap) {
    // An empty gap is not glued.
    return !gap.empty() &&
           std::ranges::none_of(gap, [](const std::string& c) { return isWhitespaceCharacter(c); });
}

bool isSentenceMark(std::string_view character) {
    return character == "," || character == "." || character == "!" || character == "?";
}

bool isSpaceOrTab(std::string_view character) {
    return character == " " || character == "\t";
}

// Marks the corrector may not bring into a gap where the person had none of them.
bool isEnclosing(std::string_view character) {
    static constexpr std::array<std::string_view, 13> set{"\"", "«", "»", "“", "”", "„", "…",
                                                          "(",  ")", "[", "]", "{", "}"};
    return character == "/" || std::ranges::find(set, character) != set.end();
}

// Characters refused as punctuation to merge even though some of them count as punctuation.
bool isMarkup(char32_t c) {
    return c == U'*' || c == U'_' || c == U'#' || c == U'@' || c == U'&' || c == U'%' || c == U'\\';
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Normalising comes last, so canonically equal words end as equal bytes and can be compared as
// plain strings.
std::string lowerNfc(std::string_view text) {
    return Text::nfc(Text::lowercased(text));
}

// A text cut into characters with its words.
struct Cut {
    // Token positions are half-open ranges of indices into `chars`, so the gap between two words
    // is the slice from one's end to the next one's begin.
    std::vector<std::string> chars;
    std::vector<Token> tokens;

    std::string slice(std::size_t from, std::size_t to) const {
        std::string text;
        for (std::size_t i = from; i < to && i < chars.size(); ++i) {
            text += chars[i];
        }
        return text;
    }
};

bool isWordInside(std::string_view character) {
    return isLetterOrNumber(character) || character == "-" || character == "'";
}

std::vector<Token> tokensOf(const std::vector<std::string>& chars) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < chars.size()) {
        if (!isLetterOrNumber(chars[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < chars.size() && isWordInside(chars[end])) {
            ++end;
        }
        std::size_t last = end;
        // Hyphens and apostrophes at the end belong to the gap, not to the word: "как-то-" gives
        // the word "как-то" at [0, 6). The first character is a letter or number, so the word
        // never becomes empty.
        while (last > i && (chars[last - 1] == "-" || chars[last - 1] == "'")) {
            --last;
        }
        Token token{{}, i, last};
        for (std::size_t k = i; k < last; ++k) {
            token.word += chars[k];
        }
        tokens.push_back(std::move(token));
        // Resumes after the trimmed marks, which cannot start a word anyway.
        i = end;
    }
    return tokens;
}

Cut cut(std::string_view text) {
    Cut result{Text::graphemes(text), {}};
    result.tokens = tokensOf(result.chars);
    return result;
}

// Whether the gap (a run of characters) holds a character canonically equal to this one.
bool holds(const std::vector<std::string>& gap, std::string_view character) {
    const std::string wanted = Text::nfc(character);
    return std::ranges::any_of(gap, [&](const std::string& c) { return Text::nfc(c) == wanted; });
}

// Compares classes, not characters, so a long dash answers for a hyphen and « for a straight
// quote.
bool holdsClass(const std::vector<std::string>& gap, const std::string& klass) {
    return std::ranges::any_of(gap, [&](const std::string& c) { return separatorClass(c) == klass; });
}

std::string joinedChars(const std::vector<std::string>& chars) {
    return Text::joined(chars, "");
}

// True when the corrector's gap loses something the person wrote that has to stay. " — " against
// ", " loses the dash and so keeps the person's gap, while " - " against " — " loses nothing, as
// both dashes share a class.
bool gapDropsMarks(const std::vector<std::string>& person, const std::vector<std::string>& model,
                   bool keepAuthorMarks) {
    for (const auto& c : person) {
        const auto klass = separatorClass(c);
        if (klass && !holdsClass(model, *klass)) {
            return true;
        }
        // Commas, periods, exclamation and question marks may be dropped unless the caller asks to
        // keep them.
        if (keepAuthorMarks && isSentenceMark(c) && !holds(model, c)) {
            return true;
        }
        // Spaces and tabs may go freely; any other character, a line break for example, has to
        // appear in the corrector's gap as well.
        if (!isSpaceOrTab(c) && !klass && !isSentenceMark(c) && !holds(model, c)) {
            return true;
        }
    }
    return false;
}

bool gapAddsForeign(const std::vector<std::string>& person, const std::vector<std::string>& model,
                    bool keepAuthorMarks) {
    // Two periods in a row are checked on the joined gap, since the loop below looks at single
    // characters and would accept them when the person had one period.
    if (joinedChars(model).find("..") != std::string::npos &&
        joinedChars(person).find("..") == std::string::npos) {
        return true;
    }
    for (const auto& c : model) {
        // Presence is compared, not number: a mark the person used once in this gap may occur more
        // often in the corrector's.
        if (holds(person, c)) {
            continue;
        }
        // A new comma, colon or dash passes. New brackets, quotes, line breaks and markup do not,
        // nor does a new ? or ! when the author's marks are kept.
        if (isEnclosing(c) || (keepAuthorMarks && (c == "?" || c == "!")) || !isMergeablePunctuation(c)) {
            return true;
        }
    }
    return false;
}

// A period the corrector put before a lower-case word where the person had none.
bool endsSentenceBeforeLowercase(const std::vector<std::string>& person,
                                 const std::vector<std::string>& model, std::string_view personWordBefore,
                                 std::string_view modelWordAfter) {
    if (holds(person, ".")) {
        return false;
    }
    const auto period = std::ranges::find(model, std::string("."));
    // Only a period with white space somewhere after it in the gap counts as ending a sentence.
    if (period == model.end() || std::none_of(period + 1, model.end(), [](const std::string& c) {
            return isWhitespaceCharacter(c);
        })) {
        return false;
    }
    const auto next = Text::graphemes(modelWordAfter);
    if (next.empty() || !Text::isLowercase(firstScalar(next.front()))) {
        return false;
    }
    // The word before decides: "см рисунок" may become "см. рисунок" because "см" is in the set,
    // but "пришел домой" may not become "пришел. домой".
    return !abbreviations().contains(wordKey(personWordBefore));
}

// Keeps the person's kind of dash while taking the rest of the corrector's gap: " - " against ", —
// " gives ", - ". The first dash in the person's gap sets the kind.
std::string keepAuthorDash(const std::vector<std::string>& person, std::vector<std::string> model) {
    const auto dash =
        std::ranges::find_if(person, [](const std::string& c) { return separatorClass(c) == "-"; });
    if (dash == person.end()) {
        return joinedChars(model);
    }
    const bool otherDash = std::ranges::any_of(model, [&](const std::string& c) {
        return separatorClass(c) == "-" && Text::nfc(c) != Text::nfc(*dash);
    });
    if (otherDash) {
        // Every dash in the gap is replaced once one of them differs from the person's.
        for (auto& c : model) {
            if (separatorClass(c) == "-") {
                c = *dash;
            }
        }
    }
    return joinedChars(model);
}

// The gap to write: the corrector's when no rule keeps the person's.
std::string chooseGap(const std::string& personGap, const std::string& modelGap, bool keepAuthorMarks,
                      std::optional<std::pair<std::string_view, std::string_view>> betweenWords) {
    const auto person = Text::graphemes(personGap);
    const auto model = Text::graphemes(modelGap);
    // A gap is taken or refused as a whole, so one unwanted character also costs the good marks
    // beside it.
    if (gapDropsMarks(person, model, keepAuthorMarks) || gapAddsForeign(person, model, keepAuthorMarks)) {
        return personGap;
    }
    // Before the first word and after the last there is no pair of words, so this rule does not
    // apply there.
    if (betweenWords &&
        endsSentenceBeforeLowercase(person, model, betweenWords->first, betweenWords->second)) {
        return personGap;
    }
    return keepAuthorDash(person, model);
}

// Brings over ё alone, in the person's case: "Елка" with "ёлка" gives "Ёлка". Letters are matched
// by position, so words of different length leave the person's unchanged.
std::string transferYo(const std::string& person, const std::string& model) {
    auto p = Text::graphemes(person);
    const auto m = Text::graphemes(model);
    if (p.size() != m.size()) {
        return person;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::string mc = Text::nfc(m[i]);
        if (p[i] == ye && (mc == yo || mc == yoUpper)) {
            p[i] = yo;
        } else if (p[i] == yeUpper && (mc == yo || mc == yoUpper)) {
            p[i] = yoUpper;
        }
    }
    return joinedChars(p);
}

// Takes the case of each position from the corrector and the letter from the person: "елка" with
// "Ёлка" gives "Елка". Characters without case are left alone, and differing lengths return the
// person's word.
std::string transferCase(const std::string& person, const std::string& model) {
    auto p = Text::graphemes(person);
    const auto m = Text::graphemes(model);
    if (p.size() != m.size()) {
        return person;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = firstScalar(m[i]);
        if (Text::isUppercase(c)) {
            p[i] = Text::uppercased(p[i]);
        } else if (Text::isLowercase(c)) {
            p[i] = Text::lowercased(p[i]);
        }
    }
    return joinedChars(p);
}

// Raises the first letter when the person had a capital there, and never lowers one: "Шол" with
// "шёл" gives "Шёл".
std::string withPersonsCapital(const std::string& person, const std::string& model) {
    auto p = Text::graphemes(person);
    auto m = Text::graphemes(model);
    if (!p.empty() && !m.empty() && Text::isUppercase(firstScalar(p.front())) &&
        Text::isLowercase(firstScalar(m.front()))) {
        m.front() = Text::uppercased(m.front());
    }
    return joinedChars(m);
}

// The merge of one pair of texts, with its counters.
class Assembly {
public:
    // The two texts are moved in, but the callbacks are held by reference and must outlive the
    // assembly.
    Assembly(Cut person, Cut model, const WordTest& mayChangeWord, const PairTest& acceptYoRepair,
             Options options)
        : p_(std::move(person)), m_(std::move(model)), mayChange_(mayChangeWord), acceptYo_(acceptYoRepair),
          options_(options) {}

    // Meant to run once, since the output and the chosen words are appended to. Joining comes
    // first because it changes the person's word list, whose indices the map, the spans and the
    // glued flags all use. Both texts must hold at least one word.
    std::optional<Result> run() {
        joinHyphenated();
        std::vector<std::string> personWords;
        std::vector<std::string> modelWords;
        for (const auto& t : p_.tokens) {
            personWords.push_back(t.word);
        }
        for (const auto& t : m_.tokens) {
            modelWords.push_back(t.word);
        }
        map_ = align(personWords, modelWords);
        findSpans();
        markGlued();
        return assemble();
    }

private:
    struct Span {
        std::size_t first;
        std::size_t last;
    };

    // Turns two of the person's words into one where the corrector hyphenated them: "кто то"
    // against "кто-то" becomes a single word that still covers both originals and the space in the
    // text. Without this the pair would be aligned as two separate words.
    void joinHyphenated() {
        if (p_.tokens.size() < 2) {
            return;
        }
        std::set<std::string, std::less<>> hyphenated;
        for (const auto& t : m_.tokens) {
            if (t.word.find('-') != std::string::npos) {
                hyphenated.insert(wordKey(t.word));
            }
        }
        if (hyphenated.empty()) {
            return;
        }
        std::vector<Token> joined;
        for (std::size_t i = 0; i < p_.tokens.size(); ++i) {
            const Token& a = p_.tokens[i];
            if (i + 1 < p_.tokens.size()) {
                const Token& b = p_.tokens[i + 1];
                const std::string gap = p_.slice(a.end, b.begin);
                const bool spaces = !gap.empty() && gap.find_first_not_of(' ') == std::string::npos;
                const std::string ka = wordKey(a.word);
                const std::string kb = wordKey(b.word);
                // A repeated word such as "чуть чуть" is left as two words even when the corrector
                // has the hyphenated form, and a gap with anything but plain spaces is never
                // joined.
                if (spaces && ka != kb && hyphenated.contains(ka + "-" + kb)) {
                    joined.push_back({a.word + "-" + b.word, a.begin, b.end});
                    // The second word is already part of the joined one, so the loop must pass
                    // over it.
                    ++i;
                    continue;
                }
            }
            joined.push_back(a);
        }
        p_.tokens = std::move(joined);
    }

    void findSpans() {
        spans_.assign(p_.tokens.size(), std::nullopt);
        if (!(options_.splitGlued && options_.allowYo)) {
            return;
        }
        std::optional<std::size_t> previous;
        for (std::size_t i = 0; i < map_.size(); ++i) {
            if (!map_[i]) {
                continue;
            }
            // Corrector's words skipped between two paired ones are given to the earlier one.
            // "незнаю что" against "не знаю что" pairs words 0 and 2, so "незнаю" gets the span 0
            // to 1. Words after the last paired one are given to nobody.
            if (previous && *map_[*previous] + 1 < *map_[i]) {
                spans_[*previous] = Span{*map_[*previous], *map_[i] - 1};
            }
            previous = i;
        }
    }

    // Words joined by a mark without white space, as in "a,b", are flagged on both sides, and
    // chooseWord() then keeps them as typed.
    void markGlued() {
        glued_.assign(p_.tokens.size(), false);
        for (std::size_t t = 1; t < p_.tokens.size(); ++t) {
            const auto& gap =
                std::vector(p_.chars.begin() + static_cast<std::ptrdiff_t>(p_.tokens[t - 1].end),
                            p_.chars.begin() + static_cast<std::ptrdiff_t>(p_.tokens[t].begin));
            if (isGluedGap(gap)) {
                glued_[t - 1] = true;
                glued_[t] = true;
            }
        }
    }

    // The last of the corrector's words that word t stands for: the span's end for a split word,
    // otherwise its partner, or nothing when it has none.
    std::optional<std::size_t> endIndex(std::size_t t) const {
        if (spans_[t]) {
            return spans_[t]->last;
        }
        return map_[t];
    }

    // A hyphen in the word but not in the characters it was cut from can only come from
    // joinHyphenated().
    bool isJoined(const Token& t) const {
        return t.word.find('-') != std::string::npos &&
               p_.slice(t.begin, t.end).find('-') == std::string::npos;
    }

    // The cases run from no change to the widest one, and the order matters: the glued test comes
    // before the callbacks, so a glued word is kept whatever they would allow. Words with
    // different keys need consent, while words with equal keys differ only in case or ё and need
    // none.
    void chooseWord(std::size_t t) {
        const std::string& person = p_.tokens[t].word;
        if (!map_[t]) {
            take(person);
            return;
        }
        const std::string& model = m_.tokens[*map_[t]].word;
        if (Text::canonicallyEqual(person, model) || glued_[t]) {
            take(person);
        } else if (wordKey(person) != wordKey(model)) {
            // General permission to change the word is asked first; the narrower ё repair is tried
            // only without it. A word that gets neither stays and is counted as refused.
            if (mayChange_ && mayChange_(person)) {
                take(model);
            } else if (acceptYo_ && acceptYo_(person, model)) {
                ++yoRepairs_;
                take(withPersonsCapital(person, model));
            } else {
                ++refused_;
                take(person);
            }
        } else if (isJoined(p_.tokens[t])) {
            // The hyphen is the correction here, so the person's letters and case stay and at most
            // ё is added.
            take(options_.allowYo ? transferYo(person, model) : person);
        } else if (!options_.allowYo && lowerNfc(person) != lowerNfc(model)) {
            // With ё not allowed, "елка" against "Ёлка" counts as refused but still takes the
            // capital, giving "Елка". A difference in case alone goes to the branch below.
            ++refused_;
            take(transferCase(person, model));
        } else {
            take(model);
        }
    }

    void chooseSplit(std::size_t t) {
        const std::string& person = p_.tokens[t].word;
        const Span span = *spans_[t];
        const std::string text = m_.slice(m_.tokens[span.first].begin, m_.tokens[span.last].end);
        const auto chars = Text::graphemes(text);
        // The text between the split words is copied along with them, so it may hold only letters,
        // numbers and white space; a hyphen or a comma inside refuses the split.
        const bool plain = std::ranges::all_of(
            chars, [](const std::string& c) { return isLetterOrNumber(c) || isWhitespaceCharacter(c); });
        // "незнаю" and "не знаю" have the same letters, so this split needs no consent; one that
        // changes letters does.
        if (plain && (lettersOnly(text) == lettersOnly(person) || (mayChange_ && mayChange_(person)))) {
            output_ += text;
            // Each part is recorded as its own word, because validated() will count them
            // separately in the output.
            for (const auto& w : tokensOf(chars)) {
                chosen_.push_back(w.word);
            }
            return;
        }
        ++refused_;
        take(person);
    }

    // Output and chosen words must grow together, as validated() compares the one with the other.
    void take(const std::string& word) {
        output_ += word;
        chosen_.push_back(word);
    }

    std::string modelGap(std::size_t afterWord, std::size_t beforeWord) const {
        return m_.slice(m_.tokens[afterWord].end, m_.tokens[beforeWord].begin);
    }

    std::optional<Result> assemble() {
        const auto& tokens = p_.tokens;
        const std::string personLead = p_.slice(0, tokens.front().begin);
        // The corrector's opening is used only when the two first words are paired; otherwise it
        // may belong to a word the person does not have.
        output_ += map_[0] == 0 ? chooseGap(personLead, m_.slice(0, m_.tokens.front().begin),
                                            options_.keepAuthorMarks, std::nullopt)
                                : personLead;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (t > 0) {
                writeGap(t);
            }
            if (spans_[t]) {
                chooseSplit(t);
            } else {
                chooseWord(t);
            }
        }
        const std::string personTrail = p_.slice(tokens.back().end, p_.chars.size());
        const auto lastEnd = endIndex(tokens.size() - 1);
        // In the same way, the corrector's ending is used only when the person's last word stands
        // for the corrector's last one.
        output_ += lastEnd == m_.tokens.size() - 1
                       ? chooseGap(personTrail, m_.slice(m_.tokens.back().end, m_.chars.size()),
                                   options_.keepAuthorMarks, std::nullopt)
                       : personTrail;
        return validated();
    }

    void writeGap(std::size_t t) {
        const std::string personGap = p_.slice(p_.tokens[t - 1].end, p_.tokens[t].begin);
        const auto before = endIndex(t - 1);
        // The corrector's gap is usable only between neighbouring words. For a split word the
        // count starts from the last word of its span, so after "не знаю" at 0 to 1 the next
        // partner must be 2.
        const bool adjacent = before && map_[t] && *map_[t] == *before + 1;
        if (!adjacent || isGluedGap(Text::graphemes(personGap))) {
            output_ += personGap;
            return;
        }
        output_ += chooseGap(
            personGap, modelGap(*before, *map_[t]), options_.keepAuthorMarks,
            std::pair<std::string_view, std::string_view>{p_.tokens[t - 1].word, m_.tokens[*map_[t]].word});
    }

    std::string lettersOnly(std::string_view text) const {
        std::string letters;
        for (const auto& c : Text::graphemes(lowerNfc(text))) {
            if (isLetterOrNumber(c)) {
                letters += c;
            }
        }
        // ё is folded to е only when it may be changed; otherwise a switched ё counts as a changed
        // letter in the comparisons.
        return options_.allowYo ? replacedAll(std::move(letters), yo, ye) : letters;
    }

    std::optional<Result> validated() const {
        // Cutting the output again catches gaps that altered the words. A lone "-" written between
        // "кто" and "то" would read back as the single word "кто-то", while two were chosen.
        const auto written = words(output_);
        if (written.size() != chosen_.size()) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (wordKey(written[i].word) != wordKey(chosen_[i])) {
                return std::nullopt;
            }
        }
        if (!mayChange_) {
            // Without permission to change words the letters must still be the person's. A ё
            // repair changes letters on purpose, as in "шол" to "шёл", so the chosen words serve
            // as the reference then.
            const std::string reference = yoRepairs_ > 0 ? Text::joined(chosen_, " ") : joinedChars(p_.chars);
            if (lettersOnly(output_) != lettersOnly(reference)) {
                return std::nullopt;
            }
        }
        return Result{output_, refused_, true};
    }

    Cut p_;
    Cut m_;
    const WordTest& mayChange_;
    const PairTest& acceptYo_;
    Options options_;
    // One entry for each of the person's words: the index of its partner among the corrector's
    // words, or nothing.
    std::vector<std::optional<std::size_t>> map_;
    // Set for words that stand for several of the corrector's, with both ends inclusive.
    std::vector<std::optional<Span>> spans_;
    std::vector<bool> glued_;
    std::string output_;
    std::vector<std::string> chosen_;
    int refused_ = 0;
    int yoRepairs_ = 0;
};

} // namespace

// Positions in the returned tokens count characters as the user sees them, not bytes.
std::vector<Token> words(std::string_view text) {
    return tokensOf(Text::graphemes(text));
}

// Two words with the same key are treated as the same word throughout, as with "Ещё" and "еще".
std::string wordKey(std::string_view word) {
    return replacedAll(lowerNfc(word), yo, ye);
}

// Folds ё, е and о into one placeholder byte, so spellings that differ only among these letters
// share a key: "шол" and "шёл" match.
std::string yoClassKey(std::string_view word) {
    std::string key = lowerNfc(word);
    for (std::string_view letter : {yo, ye, std::string_view("о")}) {
        key = replacedAll(std::move(key), letter, "\x01");
    }
    return key;
}

// Pairs words in order by the longest common subsequence of their keys. Partners only ever
// increase, and a word without one stays empty. Time and memory grow with the product of the two
// word counts.
std::vector<std::optional<std::size_t>> align(const std::vector<std::string>& personWords,
                                              const std::vector<std::string>& modelWords) {
    const std::size_t n = personWords.size();
    const std::size_t m = modelWords.size();
    std::vector<std::string> pk;
    std::vector<std::string> mk;
    std::ranges::transform(personWords, std::back_inserter(pk), [](const auto& w) { return wordKey(w); });
    std::ranges::transform(modelWords, std::back_inserter(mk), [](const auto& w) { return wordKey(w); });
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            // Each cell counts the words that the rest of both lists have in common, which is why
            // the table is filled from the end.
            lcs[i][j] = pk[i] == mk[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    std::vector<std::optional<std::size_t>> map(n);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < m) {
        if (pk[i] == mk[j]) {
            map[i++] = j++;
        } else if (lcs[i + 1][j] < lcs[i][j + 1]) {
            // Passing over the corrector's word keeps more in common, so it was added.
            ++j;
        } else if (lcs[i + 1][j] != lcs[i + 1][j + 1]) {
            ++i;
        } else {
            // Dropping both words costs no later match, so they are paired as a replacement: in "я
            // пошол домой" against "я пошёл домой" the middle words are paired although their keys
            // differ.
            map[i++] = j++;
        }
    }
    return map;
}

// Accepts "шол" to "шёл" when only the second is a known word. A person's word that is itself
// known is not a repair, whatever the corrector wrote. `known` is asked with lower-case NFC words.
bool isYoClassRepair(std::string_view personWord, std::string_view modelWord, const KnownWord& known) {
    const std::string person = lowerNfc(personWord);
    const std::string model = lowerNfc(modelWord);
    return person != model && yoClassKey(person) == yoClassKey(model) && !known(person) && known(model);
}

// All dashes share one class and all quotes another, while brackets, colon, semicolon, ellipsis
// and slash are each their own. Commas and other sentence marks have none and follow separate
// rules.
std::optional<std::string> separatorClass(std::string_view character) {
    static constexpr std::array<std::string_view, 5> dashes{"-", "–", "—", "‒", "−"};
    static constexpr std::array<std::string_view, 6> quotes{"\"", "«", "»", "“", "”", "„"};
    static constexpr std::array<std::string_view, 10> own{"(", ")", "[", "]", "{", "}", ":", ";", "…", "/"};
    if (std::ranges::find(dashes, character) != dashes.end()) {
        return "-";
    }
    if (std::ranges::find(quotes, character) != quotes.end()) {
        return "\"";
    }
    if (std::ranges::find(own, character) != own.end()) {
        return std::string(character);
    }
    return std::nullopt;
}

// An empty character gives U'\0', so callers need no check of their own.
char32_t firstScalar(std::string_view character) {
    const auto scalars = Text::codePoints(character);
    return scalars.empty() ? U'\0' : scalars.front();
}

bool isMergeablePunctuation(std::string_view character) {
    if (isSpaceOrTab(character) || separatorClass(character) || isSentenceMark(character)) {
        return true;
    }
    const auto scalars = Text::codePoints(character);
    // A mark with a combining character attached has more than one scalar and is refused.
    if (scalars.size() != 1 || !Text::isPunctuation(scalars.front()) || isMarkup(scalars.front())) {
        return false;
    }
    const char32_t c = scalars.front();
    // Even real punctuation passes only within these code point ranges, so ¿ at U+00BF is accepted
    // and marks from other scripts are not.
    return c <= 0x024F || (c >= 0x0370 && c <= 0x04FF) || (c >= 0x0600 && c <= 0x06FF) ||
           (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The third value of the result is true only for a finished merge. A merged text has lost the
// person's outer white space, whereas the fallbacks return it exactly as given.
Result merge(const std::string& personText, const std::string& modelText, const WordTest& mayChangeWord,
             const PairTest& acceptYoRepair, Options options) {
    Cut person = cut(Text::trimmed(std::string_view(personText)));
    Cut model = cut(Text::trimmed(std::string_view(modelText)));
    // Assembly reads the first and last word of both texts, so a text without words must not reach
    // it.
    if (model.chars.empty() || person.tokens.empty() || model.tokens.empty()) {
        return {personText, 0, false};
    }
    // Counted before the words are moved away. A merge that fails its final check reports this
    // whole number as refused.
    const int personWords = static_cast<int>(person.tokens.size());
    Assembly assembly(std::move(person), std::move(model), mayChangeWord, acceptYoRepair, options);
    if (auto result = assembly.run()) {
        return *result;
    }
    return {personText, personWords, false};
}

bool splitGluedEnabled() {
    // Read once on the first call and then kept, so a later change of the variable has no effect
    // while the program runs. Only "1" turns the rule on.
    static const bool on = platform::Environment::current().value("MARLET_RULE_SPLIT_GLUED") == "1";
    return on;
}

bool yoClassFixEnabled() {
    // On by default: only "0" turns it off, and the first reading is kept here as well.
    static const bool on = platform::Environment::current().value("MARLET_RULE_YO_CLASS_FIX") != "0";
    return on;
}

} // namespace marlet::PunctuationMerge
