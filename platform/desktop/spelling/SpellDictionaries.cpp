/*
 * Finds misspelled words and suggests corrections through hunspell, with one dictionary per
 * language kept in a map. Callers count in UTF-16 units while the text is UTF-8, so positions are
 * turned into bytes on the way in and back into UTF-16 on the way out. A check splits the whole
 * text into words first, then asks hunspell about them in order until one fails.
 */
#include "platform/desktop/spelling/SpellDictionaries.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <filesystem>
#include <hunspell.hxx>

namespace marlet::platform {
namespace {

struct Word {
    std::size_t from = 0; // byte offsets
    std::size_t to = 0;
};

bool isWordCharacter(char32_t c) {
    return Text::isLetter(c) || Text::isDecimalDigit(c);
}

// Letters and digits, with apostrophes and hyphens inside a word.
std::vector<Word> words(std::string_view text) {
    std::vector<char32_t> points = Text::codePoints(text);
    // The extra last entry lets a word that ends the text find its end at starts[i].
    std::vector<std::size_t> starts; // byte offset of each code point, and the end
    std::size_t at = 0;
    for (char32_t point : points) {
        starts.push_back(at);
        at += Text::fromCodePoint(point).size();
    }
    starts.push_back(at);
    std::vector<Word> out;
    for (std::size_t i = 0; i < points.size();) {
        if (!isWordCharacter(points[i])) {
            ++i;
            continue;
        }
        std::size_t from = i;
        while (i < points.size()) {
            // A joiner counts only with a word character right after it: "don't" is one word, but
            // the quote closing 'cat' is left out.
            bool joiner = (points[i] == '\'' || points[i] == U'\u2019' || points[i] == '-') &&
                          i + 1 < points.size() && isWordCharacter(points[i + 1]);
            if (!isWordCharacter(points[i]) && !joiner) {
                break;
            }
            ++i;
        }
        out.push_back(Word{starts[from], starts[i]});
    }
    return out;
}

std::int64_t utf16At(std::string_view text, std::size_t byte) {
    return static_cast<std::int64_t>(Text::utf16Offset(text, byte).value_or(Text::utf16Length(text)));
}

// Negative offsets count as 0. One that has no byte position becomes the end of the text if it
// lies at or past the end, otherwise the beginning.
std::size_t byteAt(std::string_view text, std::int64_t offset) {
    auto clamped = static_cast<std::size_t>(std::max<std::int64_t>(0, offset));
    return Text::utf8Offset(text, clamped).value_or(clamped >= Text::utf16Length(text) ? text.size() : 0);
}

} // namespace

SpellDictionaries::SpellDictionaries(std::string folder) : folder_(std::move(folder)) {}

SpellDictionaries::~SpellDictionaries() = default;

// The map owns the dictionary, so the pointer stays valid as long as this object. Null means the
// language has none.
Hunspell* SpellDictionaries::dictionary(std::string_view language) {
    if (auto it = loaded_.find(language); it != loaded_.end()) {
        return it->second.get();
    }
    std::string base = folder_ + "/" + std::string(language);
    std::unique_ptr<Hunspell> loaded;
    if (std::filesystem::exists(base + ".aff") && std::filesystem::exists(base + ".dic")) {
        loaded = std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
    }
    // A missing dictionary is stored as null too, so the disk is not asked again; files added
    // later go unnoticed.
    return (loaded_[std::string(language)] = std::move(loaded)).get();
}

SpellRange SpellDictionaries::checkSpelling(std::string_view text, std::int64_t start,
                                                std::string_view language, bool wrap) {
    Hunspell* checker = dictionary(language);
    if (!checker) {
        return SpellRange{};
    }
    std::size_t startByte = byteAt(text, start);
    std::vector<Word> all = words(text);
    auto misspelled = [&](bool after) -> SpellRange {
        for (const Word& word : all) {
            // The two passes split the words by where they begin. With start 2 in "helo world",
            // "helo" begins before it and is met only in the wrapped pass.
            if ((word.from >= startByte) != after) {
                continue;
            }
            if (!checker->spell(std::string(text.substr(word.from, word.to - word.from)))) {
                std::int64_t location = utf16At(text, word.from);
                return SpellRange{location, utf16At(text, word.to) - location};
            }
        }
        return SpellRange{};
    };
    SpellRange found = misspelled(true);
    if (found.location == SpellRange::notFound && wrap) {
        found = misspelled(false);
    }
    return found;
}

std::vector<std::string> SpellDictionaries::guesses(std::string_view text, SpellRange range,
                                               std::string_view language) {
    Hunspell* checker = dictionary(language);
    // A range from a check that found nothing gives an empty list.
    if (!checker || range.location == SpellRange::notFound) {
        return {};
    }
    std::size_t from = byteAt(text, range.location);
    std::size_t to = byteAt(text, range.location + range.length);
    return checker->suggest(std::string(text.substr(from, to - from)));
}

} // namespace marlet::platform
