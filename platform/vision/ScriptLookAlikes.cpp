#include "platform/vision/ScriptLookAlikes.hpp"

#include "platform/foundation/Text.hpp"

#include <array>
#include <optional>
#include <utility>

namespace marlet::platform::ScriptLookAlikes {
namespace {

enum class Side { latin, cyrillic };

// Cyrillic and Latin letters a recogniser reading both scripts mistakes for each other. The
// lower-case т is read as m: in many faces it is an m's narrower twin.
constexpr std::array<std::pair<char32_t, char32_t>, 20> twins{{
    {U'а', U'a'}, {U'е', U'e'}, {U'о', U'o'}, {U'р', U'p'}, {U'с', U'c'}, {U'у', U'y'}, {U'х', U'x'},
    {U'т', U'm'}, {U'А', U'A'}, {U'В', U'B'}, {U'Е', U'E'}, {U'К', U'K'}, {U'М', U'M'}, {U'Н', U'H'},
    {U'О', U'O'}, {U'Р', U'P'}, {U'С', U'C'}, {U'Т', U'T'}, {U'Х', U'X'}, {U'У', U'Y'},
}};

// The same letter in the other script, if it is a look-alike.
std::optional<char32_t> twinOf(char32_t c) {
    for (const auto& [cyrillic, latin] : twins) {
        if (c == cyrillic) {
            return latin;
        }
        if (c == latin) {
            return cyrillic;
        }
    }
    return std::nullopt;
}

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

// Counts of the two scripts, and the one that has more.
struct Tally {
    int latin = 0;
    int cyrillic = 0;

    void add(Side side) { (side == Side::latin ? latin : cyrillic) += 1; }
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
    Tally own;  // letters of one script only
    Tally read; // every Latin or Cyrillic letter, as read
    std::optional<Side> settled;
};

struct Line {
    std::u32string text;
    std::vector<Word> words;
};

Line split(const std::string& text) {
    Line line;
    const auto points = Text::codePoints(text);
    line.text.assign(points.begin(), points.end());
    for (std::size_t i = 0; i < line.text.size();) {
        if (!Text::isLetter(line.text[i])) {
            ++i;
            continue;
        }
        Word word;
        word.begin = i;
        for (; i < line.text.size() && Text::isLetter(line.text[i]); ++i) {
            if (const auto side = sideOf(line.text[i])) {
                word.read.add(*side);
                if (!twinOf(line.text[i])) {
                    word.own.add(*side);
                }
            }
        }
        word.end = i;
        word.settled = word.own.majority();
        line.words.push_back(word);
    }
    return line;
}

// The scripts of the words rule 1 settled, leaving out one word.
Tally settledWords(const std::vector<Word>& words, const Word* leftOut = nullptr) {
    Tally tally;
    for (const Word& word : words) {
        if (&word != leftOut && word.settled) {
            tally.add(*word.settled);
        }
    }
    return tally;
}

void write(Line& line, const Word& word, Side side) {
    for (std::size_t i = word.begin; i < word.end; ++i) {
        const auto twin = twinOf(line.text[i]);
        if (twin && sideOf(line.text[i]) != side) {
            line.text[i] = *twin;
        }
    }
}

} // namespace

std::vector<std::string> settled(const std::vector<std::string>& lines) {
    std::vector<Line> words;
    Tally reading;
    for (const std::string& text : lines) {
        words.push_back(split(text));
        const Tally line = settledWords(words.back().words);
        reading.latin += line.latin;
        reading.cyrillic += line.cyrillic;
    }
    std::vector<std::string> out;
    for (Line& line : words) {
        for (const Word& word : line.words) {
            std::optional<Side> side = word.settled;
            if (!side) {
                side = settledWords(line.words, &word).majority();
            }
            if (!side) {
                side = reading.majority();
            }
            if (!side) {
                side = word.read.cyrillic > word.read.latin ? Side::cyrillic : Side::latin;
            }
            write(line, word, *side);
        }
        out.push_back(Text::toUtf8(line.text));
    }
    return out;
}

} // namespace marlet::platform::ScriptLookAlikes
