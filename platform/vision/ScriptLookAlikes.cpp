#include "platform/vision/ScriptLookAlikes.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <unicode/uchar.h>
#include <unordered_map>

namespace marlet::platform::ScriptLookAlikes {
namespace {

// A script by its ISO 15924 code, as ICU names it.
using ScriptId = std::string_view;
constexpr ScriptId latin = "Latn";
constexpr ScriptId cyrillic = "Cyrl";
// Han, kana and hangul, which write one language together.
constexpr ScriptId han = "Hani";
// Number forms that look like one letter (the Roman numerals ⅽ, ⅼ, Ⅴ), which ICU counts as Latin: a
// script of their own here, so that one among letters is written as the letter it looks like while a
// numeral of them alone stays.
constexpr ScriptId numberForms = "numbers";

// What a letter of one script is written as in another.
struct LookAlike {
    enum class Kind {
        twin,  // the same letter to the eye: it tells nothing of the word's script
        shape, // an italic or a small capital the recogniser gives for a Latin letter
        digit, // a letter that looks like a digit
    };
    char32_t other = 0;
    Kind kind = Kind::twin;
};

// The recogniser's italic Cyrillic letters that Unicode's confusables do not give: п, и, д for n, u, g,
// and т, whose italic is an m, which it mistakes for m either way.
struct Italic {
    char32_t cyrillic;
    char32_t latin;
    bool bothWays;
};
constexpr Italic italics[] = {
    {U'т', U'm', true}, {U'п', U'n', false}, {U'и', U'u', false}, {U'д', U'g', false}};

// Small capitals by their skeletons, of whatever script the letter is (Cyrillic к and Greek κ are both
// "ĸ"): the recogniser gives them for the Latin small letter.
constexpr std::pair<char32_t, char32_t> smallCapitals[] = {
    {U'ĸ', U'k'}, {U'ʜ', U'h'}, {U'ʍ', U'm'}, {U'ʙ', U'b'}, {U'ƅ', U'b'}};

std::string skeletonOf(char32_t c) {
    return Text::confusableSkeleton(Text::fromCodePoint(c));
}

bool isLetterLikeNumber(char32_t c) {
    if (u_charType(static_cast<UChar32>(c)) != U_LETTER_NUMBER) {
        return false;
    }
    const auto skeleton = Text::codePoints(skeletonOf(c));
    return skeleton.size() == 1 && Text::isLetter(skeleton.front());
}

// What a word is a run of: letters, and the number forms that look like one.
bool isWordLetter(char32_t c) {
    return Text::isLetter(c) || isLetterLikeNumber(c);
}

bool hasCase(char32_t c) {
    return Text::isUppercase(c) || Text::isLowercase(c);
}

// The script a letter is written in; none for a letter of no script of its own.
std::optional<ScriptId> scriptOf(char32_t c) {
    if (isLetterLikeNumber(c)) {
        return numberForms;
    }
    if (!Text::isLetter(c)) {
        return std::nullopt;
    }
    const ScriptId code = Text::scriptCode(c);
    if (code == "Zyyy" || code == "Zinh" || code == "Zzzz") {
        return std::nullopt;
    }
    if (code == han || code == "Hira" || code == "Kana" || code == "Hang" || code == "Bopo") {
        return han;
    }
    return code;
}

// A fullwidth, halfwidth or mathematical letter presents another: it is read as that one.
std::u32string presented(char32_t c) {
    const auto type = static_cast<UDecompositionType>(
        u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE));
    if (!Text::isLetter(c) || (type != U_DT_WIDE && type != U_DT_NARROW && type != U_DT_FONT)) {
        return std::u32string(1, c);
    }
    const auto points = Text::codePoints(Text::nfkc(Text::fromCodePoint(c)));
    return std::u32string(points.begin(), points.end());
}

// Which letter of another script each letter is written as, by the skeletons of Unicode's confusables
// against that script's alphabet, and the recogniser's shapes. Worked out on first need and kept.
class LookAlikes {
public:
    static LookAlikes& shared() {
        static LookAlikes made;
        return made;
    }

    std::optional<LookAlike> of(char32_t letter, ScriptId from, ScriptId to) {
        if (from == to) {
            return std::nullopt;
        }
        // A script's code is four letters: with the letter, one number.
        std::uint64_t key = letter;
        for (char c : to.substr(0, 4)) {
            key = (key << 8) | static_cast<unsigned char>(c);
        }
        std::lock_guard lock(mutex_);
        const auto found = known_.find(key);
        if (found != known_.end()) {
            return found->second;
        }
        return known_.emplace(key, find(letter, from, to)).first->second;
    }

private:
    using Targets = std::map<std::string, std::u32string>; // letters by skeleton, in code point order

    // The letters a word of the script is written in: its likely language's alphabet, Cyrillic's with
    // the letters Ukrainian and Kazakh add (і, ї, є, ґ, һ, ә, ...), which a reader of Russian letters
    // gives as Latin ones; Latin's with the digits, as a letter of another script may stand for a digit.
    const Targets& targets(ScriptId script) {
        const auto found = targets_.find(std::string(script));
        if (found != targets_.end()) {
            return found->second;
        }
        Targets made;
        std::u32string letters = script == han ? std::u32string() : Text::alphabet(script);
        if (script == cyrillic) {
            letters += Text::languageAlphabet("uk") + Text::languageAlphabet("kk");
        } else if (script == latin) {
            letters += U"0123456789";
        }
        for (char32_t c : letters) {
            made[skeletonOf(c)] += c;
        }
        return targets_.emplace(std::string(script), std::move(made)).first->second;
    }

    // The letter's look-alike among the targets of its skeleton: a letter of its own case before a
    // digit; a letter of the other case never ("Ь" is no "b"), but a letter without case (Lisu ꓚ)
    // takes the twin of either, a small letter before a capital (Hebrew ו is "l" rather than "I"),
    // as most text is small letters. Else a shape of the recogniser's.
    std::optional<LookAlike> find(char32_t c, ScriptId from, ScriptId to) {
        const std::string skeleton = skeletonOf(c);
        const auto& all = targets(to);
        std::optional<char32_t> digit;
        std::optional<char32_t> capital; // for a letter without case, when no small letter looks like it
        if (const auto found = all.find(skeleton); found != all.end()) {
            for (char32_t target : found->second) {
                if (Text::isDecimalDigit(target)) {
                    digit = digit.value_or(target);
                } else if (hasCase(c) && hasCase(target)) {
                    if (Text::isUppercase(target) == Text::isUppercase(c)) {
                        return LookAlike{target, LookAlike::Kind::twin};
                    }
                } else if (Text::isUppercase(target)) {
                    capital = capital.value_or(target);
                } else {
                    return LookAlike{target, LookAlike::Kind::twin};
                }
            }
        }
        if (capital) {
            return LookAlike{*capital, LookAlike::Kind::twin};
        }
        if (digit) {
            return LookAlike{*digit, LookAlike::Kind::digit};
        }
        for (const Italic& italic : italics) {
            if (from == cyrillic && to == latin && c == italic.cyrillic) {
                return LookAlike{italic.latin,
                                 italic.bothWays ? LookAlike::Kind::twin : LookAlike::Kind::shape};
            }
            if (italic.bothWays && from == latin && to == cyrillic && c == italic.latin) {
                return LookAlike{italic.cyrillic, LookAlike::Kind::twin};
            }
        }
        const auto codePoints = Text::codePoints(skeleton);
        for (const auto& [capital, letter] : smallCapitals) {
            if (to == latin && codePoints.size() == 1 && codePoints.front() == capital) {
                return LookAlike{letter, LookAlike::Kind::shape};
            }
        }
        return std::nullopt;
    }

    std::mutex mutex_;
    std::map<std::string, Targets> targets_;
    std::unordered_map<std::uint64_t, std::optional<LookAlike>> known_;
};

// Counts of letters by script, and the one script that has more than every other.
class Tally {
public:
    void add(ScriptId script, int count = 1) {
        const auto found = std::ranges::find(counts_, script, &Count::first);
        if (found == counts_.end()) {
            counts_.emplace_back(script, count);
        } else {
            found->second += count;
        }
    }
    void add(const Tally& other) {
        for (const auto& [script, count] : other.counts_) {
            add(script, count);
        }
    }
    int total() const {
        int sum = 0;
        for (const auto& count : counts_) {
            sum += count.second;
        }
        return sum;
    }
    // The one script counted, when only one is.
    std::optional<ScriptId> single() const {
        return counts_.size() == 1 ? std::optional(counts_.front().first) : std::nullopt;
    }
    std::optional<ScriptId> majority() const {
        const auto most = mostCounted();
        return most.size() == 1 ? std::optional(most.front()) : std::nullopt;
    }
    // Rule 5: the script most letters were read in; Latin, else the first read, on a tie.
    ScriptId mostRead() const {
        const auto most = mostCounted();
        if (most.empty()) {
            return latin;
        }
        return std::ranges::find(most, latin) != most.end() ? latin : most.front();
    }

private:
    using Count = std::pair<ScriptId, int>;

    std::vector<ScriptId> mostCounted() const {
        std::vector<ScriptId> most;
        if (counts_.empty()) {
            return most;
        }
        const int best = std::ranges::max(counts_, {}, &Count::second).second;
        for (const auto& [script, count] : counts_) {
            if (count == best) {
                most.push_back(script);
            }
        }
        return most;
    }

    std::vector<Count> counts_; // in the order the scripts were first counted
};

struct Word {
    std::size_t begin = 0; // in the line's code points
    std::size_t end = 0;
    bool digitsOnly = false;         // every letter looks like a digit: a number read as letters
    Tally read;                      // every letter of a script, as read
    std::optional<ScriptId> own;     // the script of most of its own letters (rule 1)
    std::optional<ScriptId> settled; // by rule 1, else rule 2
};

struct Line {
    std::u32string text;
    std::vector<std::optional<ScriptId>> scripts; // of each letter of the text as read
    std::vector<Word> words;
};

// The scripts of a reading, and what each letter of it looks like in the others.
class Reading {
public:
    explicit Reading(const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            for (const auto& script : line.scripts) {
                if (script && std::ranges::find(scripts_, *script) == scripts_.end()) {
                    scripts_.push_back(*script);
                }
            }
        }
    }

    // A letter nothing of another script of the reading looks like (one that looks like a digit is
    // its script's own), and whether it looks like a digit or is a shape of the recogniser's.
    struct Letter {
        bool own = true;
        bool digit = false;
        bool shape = false;
    };
    Letter weigh(char32_t c, ScriptId script) const {
        Letter letter;
        for (ScriptId other : scripts_) {
            const auto lookAlike = LookAlikes::shared().of(c, script, other);
            if (!lookAlike) {
                continue;
            }
            letter.digit = letter.digit || lookAlike->kind == LookAlike::Kind::digit;
            letter.shape = letter.shape || lookAlike->kind == LookAlike::Kind::shape;
            letter.own = letter.own && lookAlike->kind == LookAlike::Kind::digit;
        }
        return letter;
    }

private:
    std::vector<ScriptId> scripts_;
};

// A word's own evidence: rules 1 and 2. A letter that looks like a digit is its script's own, unless
// every letter of the word does: then it may be a number, and tells nothing.
Word weigh(const Reading& reading, const Line& line, std::size_t begin, std::size_t end) {
    Word word;
    word.begin = begin;
    word.end = end;
    Tally own;
    Tally shapes;
    int digits = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const auto script = line.scripts[i];
        if (!script) {
            continue;
        }
        word.read.add(*script);
        const auto letter = reading.weigh(line.text[i], *script);
        if (letter.own) {
            own.add(*script);
        }
        if (letter.shape) {
            shapes.add(*script);
        }
        digits += letter.digit ? 1 : 0;
    }
    const int letters = word.read.total();
    word.digitsOnly = letters > 0 && digits == letters;
    word.own = word.digitsOnly ? std::nullopt : own.majority();
    word.settled = word.own;
    if (!word.settled && shapes.total() * 2 > letters) {
        word.settled = shapes.majority();
    }
    return word;
}

// The line's letters as they are presented, cut into runs of letters. A presented letter may take a
// mark of its own form ("ﾊﾟ" is "ハ" and a mark), which composes with it again.
Line read(const std::string& text) {
    Line line;
    bool changed = false;
    for (char32_t c : Text::codePoints(text)) {
        const std::u32string letters = presented(c);
        changed = changed || letters != std::u32string(1, c);
        line.text += letters;
    }
    if (changed) {
        const auto composed = Text::codePoints(Text::nfc(Text::toUtf8(line.text)));
        line.text.assign(composed.begin(), composed.end());
    }
    for (char32_t c : line.text) {
        line.scripts.push_back(scriptOf(c));
    }
    for (std::size_t i = 0; i < line.text.size();) {
        if (!isWordLetter(line.text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < line.text.size() && isWordLetter(line.text[i])) {
            ++i;
        }
        Word word;
        word.begin = begin;
        word.end = i;
        line.words.push_back(std::move(word));
    }
    return line;
}

// The scripts of the words their own letters settle.
Tally settledWords(const std::vector<Word>& words) {
    Tally tally;
    for (const Word& word : words) {
        if (word.own) {
            tally.add(*word.own);
        }
    }
    return tally;
}

// Rule 3: the nearest words on either side of words[at] that their own letters settle (a word that
// only its shapes settle, such as "и", tells too little of its neighbours); when two as near differ,
// the word stands between phrases of two scripts and goes by its own reading.
std::optional<ScriptId> nearestSettled(const std::vector<Word>& words, std::size_t at) {
    for (std::size_t distance = 1; distance < words.size(); ++distance) {
        const auto left = at >= distance ? words[at - distance].own : std::nullopt;
        const auto right = at + distance < words.size() ? words[at + distance].own : std::nullopt;
        if (left && right && *left != *right) {
            return words[at].read.mostRead();
        }
        if (left || right) {
            return left ? left : right;
        }
    }
    return std::nullopt;
}

// The look-alike a letter of the word is written as in the script, if it has one there.
std::optional<char32_t> writtenAs(const Line& line, const Word& word, std::size_t i, ScriptId script) {
    const auto from = line.scripts[i];
    if (!from || *from == script) {
        return std::nullopt;
    }
    const auto lookAlike = LookAlikes::shared().of(line.text[i], *from, script);
    if (!lookAlike || (lookAlike->kind == LookAlike::Kind::digit && !word.digitsOnly)) {
        return std::nullopt;
    }
    return lookAlike->other;
}

// A letter of a script without case has none as read: written in one with case, it takes the case of
// the nearest letter of its word that has one, after it, else before it ("ꓚꓳntact" is "contact").
char32_t inCaseOfItsWord(const Line& line, const Word& word, std::size_t i, char32_t letter) {
    if (hasCase(line.text[i]) || !hasCase(letter)) {
        return letter;
    }
    const auto inCaseOf = [letter](char32_t model) {
        const auto c = static_cast<UChar32>(letter);
        return static_cast<char32_t>(Text::isUppercase(model) ? u_toupper(c) : u_tolower(c));
    };
    for (std::size_t j = i + 1; j < word.end; ++j) {
        if (hasCase(line.text[j])) {
            return inCaseOf(line.text[j]);
        }
    }
    for (std::size_t j = i; j-- > word.begin;) {
        if (hasCase(line.text[j])) {
            return inCaseOf(line.text[j]);
        }
    }
    return letter;
}

// The word's letters as written in the script: each letter of another script that looks like one of
// it becomes that one, in the case it was read in.
std::u32string written(const Line& line, const Word& word, ScriptId script) {
    std::u32string text = line.text.substr(word.begin, word.end - word.begin);
    for (std::size_t i = word.begin; i < word.end; ++i) {
        if (const auto other = writtenAs(line, word, i, script)) {
            text[i - word.begin] = inCaseOfItsWord(line, word, i, *other);
        }
    }
    return text;
}

// Whether every letter of the word is of the script or has a look-alike in it.
bool writesWhollyIn(const Line& line, const Word& word, ScriptId script) {
    for (std::size_t i = word.begin; i < word.end; ++i) {
        if (line.scripts[i] && *line.scripts[i] != script && !writtenAs(line, word, i, script)) {
            return false;
        }
    }
    return true;
}

// Whether the word stands inside a quotation of its line: after an odd number of quotation marks and
// before another (an apostrophe between letters quotes nothing).
bool isCited(const Line& line, const Word& word) {
    std::size_t before = 0;
    bool after = false;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const char32_t c = line.text[i];
        const bool apostrophe = i > 0 && i + 1 < line.text.size() && isWordLetter(line.text[i - 1]) &&
                                isWordLetter(line.text[i + 1]);
        if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_QUOTATION_MARK) || apostrophe) {
            continue;
        }
        before += i < word.begin ? 1 : 0;
        after = after || i >= word.end;
    }
    return before % 2 == 1 && after;
}

// How a word's script was found: its own letters or shapes, its line, or the reading and its letters.
enum class Ground { word, line, reading };

// The script of a word wholly in one: the one the rules give it when its reading there is a word of that
// script's and the word as read is none of its own; when both are words, the line's, unless the word is
// cited or beside a word read in its own script. A numeral of number forms stays, and a number read as
// letters is settled as the rules give it. Without a dictionary that can tell, it stays as read.
ScriptId ofOneScript(const Line& line, std::size_t at, ScriptId decided, Ground ground,
                     const WordTest& words) {
    const Word& word = line.words[at];
    const ScriptId own = *word.read.single();
    if (word.digitsOnly) {
        return decided;
    }
    if (own == numberForms || !words || decided == own) {
        return own;
    }
    const std::u32string read = line.text.substr(word.begin, word.end - word.begin);
    if (words(Text::toUtf8(written(line, word, decided)), decided) != true) {
        return own;
    }
    const std::optional<bool> asRead = words(Text::toUtf8(read), own);
    if (asRead != true) {
        return asRead == false ? decided : own;
    }
    const auto readInOwn = [&](std::size_t i) { return line.words[i].read.single() == own; };
    const bool besideOwn = (at > 0 && readInOwn(at - 1)) || (at + 1 < line.words.size() && readInOwn(at + 1));
    return ground == Ground::line && !besideOwn && !isCited(line, word) ? decided : own;
}

// The script of a word read in several: of those it can be wholly written in (else of all it was read
// in), the one its writing there is a word of, else the one most of its letters were read in, else the
// one the rules give it.
ScriptId ofMixedScripts(const Line& line, const Word& word, ScriptId decided, const WordTest& words) {
    std::vector<ScriptId> scripts;
    for (std::size_t i = word.begin; i < word.end; ++i) {
        const auto script = line.scripts[i];
        if (script && std::ranges::find(scripts, *script) == scripts.end()) {
            scripts.push_back(*script);
        }
    }
    std::vector<ScriptId> whole;
    std::ranges::copy_if(scripts, std::back_inserter(whole),
                         [&](ScriptId script) { return writesWhollyIn(line, word, script); });
    const std::vector<ScriptId>& candidates = whole.empty() ? scripts : whole;
    std::vector<ScriptId> known;
    if (words) {
        std::ranges::copy_if(candidates, std::back_inserter(known), [&](ScriptId script) {
            return words(Text::toUtf8(written(line, word, script)), script) == true;
        });
    }
    if (known.size() == 1) {
        return known.front();
    }
    Tally read;
    for (std::size_t i = word.begin; i < word.end; ++i) {
        if (line.scripts[i] && std::ranges::find(candidates, *line.scripts[i]) != candidates.end()) {
            read.add(*line.scripts[i]);
        }
    }
    if (const auto most = read.majority()) {
        return *most;
    }
    return std::ranges::find(candidates, decided) != candidates.end() ? decided : read.mostRead();
}

} // namespace

std::vector<std::string> settled(const std::vector<std::string>& lines, const WordTest& words) {
    std::vector<Line> readLines;
    for (const std::string& text : lines) {
        readLines.push_back(read(text));
    }
    const Reading reading(readLines);
    Tally ofReading;
    for (Line& line : readLines) {
        for (Word& word : line.words) {
            word = weigh(reading, line, word.begin, word.end);
        }
        ofReading.add(settledWords(line.words));
    }
    std::vector<std::string> out;
    for (Line& line : readLines) {
        for (std::size_t at = 0; at < line.words.size(); ++at) {
            const Word& word = line.words[at];
            std::optional<ScriptId> script = word.settled;
            Ground ground = Ground::word;
            if (!script) {
                script = nearestSettled(line.words, at);
                ground = Ground::line;
            }
            if (!script) {
                script = ofReading.majority();
                ground = Ground::reading;
            }
            const ScriptId decided = script.value_or(word.read.mostRead());
            const ScriptId chosen = word.read.single() ? ofOneScript(line, at, decided, ground, words)
                                                       : ofMixedScripts(line, word, decided, words);
            const std::u32string rewritten = written(line, word, chosen);
            line.text.replace(word.begin, word.end - word.begin, rewritten);
        }
        out.push_back(Text::toUtf8(line.text));
    }
    return out;
}

} // namespace marlet::platform::ScriptLookAlikes
