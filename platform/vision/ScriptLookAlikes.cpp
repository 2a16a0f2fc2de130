#include "platform/vision/ScriptLookAlikes.hpp"

#include "platform/foundation/Text.hpp"

#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace marlet::platform::ScriptLookAlikes {
namespace {

enum class Side { latin, cyrillic };

// What a letter of one script is written as in the other.
struct LookAlike {
    enum class Kind {
        twin,  // the same letter to the eye: it tells nothing of the word's script
        shape, // a Cyrillic italic or small capital the recogniser gives for a Latin letter
        digit, // a Cyrillic letter that looks like a digit
    };
    char32_t other = 0;
    Kind kind = Kind::twin;
};

// The recogniser's look-alikes that Unicode's confusables do not give: the italic п, и, д and the
// small-capital к, н, м, в, ь it reads for Latin letters, and т, whose italic is an m, which it
// mistakes for m either way.
struct Shape {
    char32_t cyrillic;
    char32_t latin;
    bool bothWays;
};
constexpr Shape shapes[] = {
    {U'т', U'm', true},  {U'п', U'n', false}, {U'и', U'u', false}, {U'д', U'g', false}, {U'к', U'k', false},
    {U'н', U'h', false}, {U'м', U'm', false}, {U'в', U'b', false}, {U'ь', U'b', false},
};

// The letters a word is written in, as the recogniser reads them: English's with the digits (a
// Cyrillic letter may stand for a digit), and Russian's, each in the alphabet's order.
constexpr std::u32string_view english = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::u32string_view russian = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

std::optional<Side> sideOf(char32_t c) {
    switch (Text::script(c)) {
    case Script::latin:
        return Side::latin;
    case Script::cyrillic:
        return Side::cyrillic;
    default:
        return std::nullopt;
    }
}

// Which letter of the other script each letter of the Basic Multilingual Plane is written as, by
// the skeletons of Unicode's confusables, and the recogniser's shapes.
class LookAlikes {
public:
    static const LookAlikes& shared() {
        static const LookAlikes made;
        return made;
    }

    std::optional<LookAlike> of(char32_t letter, Side side) const {
        const auto& table = side == Side::cyrillic ? inLatin_ : inCyrillic_;
        const auto found = table.find(letter);
        return found == table.end() ? std::nullopt : std::optional(found->second);
    }

private:
    using Targets = std::map<std::string, std::u32string>; // by skeleton, in the alphabet's order

    LookAlikes() {
        const Targets latinTargets = bySkeleton(english), cyrillicTargets = bySkeleton(russian);
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const auto side = Text::isLetter(c) ? sideOf(c) : std::nullopt;
            if (side == Side::cyrillic) {
                add(inLatin_, c, latinTargets);
            } else if (side == Side::latin) {
                add(inCyrillic_, c, cyrillicTargets);
            }
        }
        for (const Shape& shape : shapes) {
            inLatin_.try_emplace(
                shape.cyrillic,
                LookAlike{shape.latin, shape.bothWays ? LookAlike::Kind::twin : LookAlike::Kind::shape});
            if (shape.bothWays) {
                inCyrillic_.try_emplace(shape.latin, LookAlike{shape.cyrillic, LookAlike::Kind::twin});
            }
        }
    }

    static Targets bySkeleton(std::u32string_view alphabet) {
        Targets targets;
        for (char32_t c : alphabet) {
            targets[Text::confusableSkeleton(Text::fromCodePoint(c))] += c;
        }
        return targets;
    }

    // The letter's look-alike among the targets of its skeleton: a letter of its own case before a
    // digit; a letter of the other case never ("Ь" is no "b").
    static void add(std::unordered_map<char32_t, LookAlike>& table, char32_t c, const Targets& targets) {
        const auto found = targets.find(Text::confusableSkeleton(Text::fromCodePoint(c)));
        if (found == targets.end()) {
            return;
        }
        std::optional<char32_t> digit;
        for (char32_t target : found->second) {
            if (Text::isDecimalDigit(target)) {
                digit = digit.value_or(target);
            } else if (Text::isUppercase(target) == Text::isUppercase(c)) {
                table.emplace(c, LookAlike{target, LookAlike::Kind::twin});
                return;
            }
        }
        if (digit) {
            table.emplace(c, LookAlike{*digit, LookAlike::Kind::digit});
        }
    }

    std::unordered_map<char32_t, LookAlike> inLatin_;    // of Cyrillic letters
    std::unordered_map<char32_t, LookAlike> inCyrillic_; // of Latin letters
};

// Counts of the two scripts, and the one that has more.
struct Tally {
    int latin = 0;
    int cyrillic = 0;

    void add(Side side, int count = 1) { (side == Side::latin ? latin : cyrillic) += count; }
    std::optional<Side> majority() const {
        if (latin == cyrillic) {
            return std::nullopt;
        }
        return latin > cyrillic ? Side::latin : Side::cyrillic;
    }
};

struct Word {
    std::size_t begin = 0; // in the line's code points
    std::size_t end = 0;
    bool digitsOnly = false;     // every letter looks like a digit: a number read as letters
    Tally read;                  // every Latin or Cyrillic letter, as read
    std::optional<Side> own;     // the script of most of its own letters (rule 1)
    std::optional<Side> settled; // by rule 1, else rule 2
};

struct Line {
    std::u32string text;
    std::vector<Word> words;
};

// A word's own evidence: rules 1 and 2. A letter that looks like a digit is its script's own, unless
// every letter of the word does: then it may be a number, and tells nothing.
Word weigh(const std::u32string& text, std::size_t begin, std::size_t end) {
    Word word;
    word.begin = begin;
    word.end = end;
    Tally own;
    int shapes = 0; // all Cyrillic: the recogniser gives no Latin letter for one
    int digits = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const auto side = sideOf(text[i]);
        if (!side) {
            continue;
        }
        word.read.add(*side);
        const auto lookAlike = LookAlikes::shared().of(text[i], *side);
        if (!lookAlike || lookAlike->kind == LookAlike::Kind::digit) {
            own.add(*side);
        }
        shapes += lookAlike && lookAlike->kind == LookAlike::Kind::shape ? 1 : 0;
        digits += lookAlike && lookAlike->kind == LookAlike::Kind::digit ? 1 : 0;
    }
    const int letters = word.read.latin + word.read.cyrillic;
    word.digitsOnly = letters > 0 && digits == letters;
    word.own = word.digitsOnly ? std::nullopt : own.majority();
    word.settled = word.own;
    if (!word.settled && shapes * 2 > letters) {
        word.settled = Side::cyrillic;
    }
    return word;
}

Line split(const std::string& text) {
    Line line;
    const auto points = Text::codePoints(text);
    line.text.assign(points.begin(), points.end());
    for (std::size_t i = 0; i < line.text.size();) {
        if (!Text::isLetter(line.text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < line.text.size() && Text::isLetter(line.text[i])) {
            ++i;
        }
        line.words.push_back(weigh(line.text, begin, i));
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

// Rule 5: the script most of the word's letters were read in, Latin on a tie.
Side asRead(const Word& word) {
    return word.read.cyrillic > word.read.latin ? Side::cyrillic : Side::latin;
}

// Rule 3: the nearest words on either side of words[at] that their own letters settle (a word that
// only its shapes settle, such as "и", tells too little of its neighbours); when two as near differ,
// the word stands between phrases of both scripts and goes by its own reading.
std::optional<Side> nearestSettled(const std::vector<Word>& words, std::size_t at) {
    for (std::size_t distance = 1; distance < words.size(); ++distance) {
        const auto left = at >= distance ? words[at - distance].own : std::nullopt;
        const auto right = at + distance < words.size() ? words[at + distance].own : std::nullopt;
        if (left && right && *left != *right) {
            return asRead(words[at]);
        }
        if (left || right) {
            return left ? left : right;
        }
    }
    return std::nullopt;
}

void write(Line& line, const Word& word, Side side) {
    for (std::size_t i = word.begin; i < word.end; ++i) {
        const auto from = sideOf(line.text[i]);
        if (!from || *from == side) {
            continue;
        }
        const auto lookAlike = LookAlikes::shared().of(line.text[i], *from);
        if (lookAlike && (lookAlike->kind != LookAlike::Kind::digit || word.digitsOnly)) {
            line.text[i] = lookAlike->other;
        }
    }
}

} // namespace

std::vector<std::string> settled(const std::vector<std::string>& lines) {
    std::vector<Line> read;
    Tally reading;
    for (const std::string& text : lines) {
        read.push_back(split(text));
        const Tally line = settledWords(read.back().words);
        reading.add(Side::latin, line.latin);
        reading.add(Side::cyrillic, line.cyrillic);
    }
    std::vector<std::string> out;
    for (Line& line : read) {
        for (std::size_t at = 0; at < line.words.size(); ++at) {
            const Word& word = line.words[at];
            std::optional<Side> side = word.settled;
            if (!side) {
                side = nearestSettled(line.words, at);
            }
            if (!side) {
                side = reading.majority();
            }
            write(line, word, side.value_or(asRead(word)));
        }
        out.push_back(Text::toUtf8(line.text));
    }
    return out;
}

} // namespace marlet::platform::ScriptLookAlikes
