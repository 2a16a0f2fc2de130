#include "platform/desktop/SpellChecker.hpp"

#include "platform/desktop/Utf16.hpp"

#include <algorithm>
#include <filesystem>
#include <hunspell.hxx>
#include <unicode/uchar.h>

namespace marlet::platform {
namespace {

struct Word {
    std::size_t from = 0; // byte offsets
    std::size_t to = 0;
};

char32_t codePointAt(std::string_view text, std::size_t at) {
    std::u16string units = utf16::toUtf16(text.substr(at, utf16::nextCodePoint(text, at) - at));
    if (units.size() == 2) {
        return 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    }
    return units.empty() ? 0 : units[0];
}

bool isWordCharacter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c));
}

// Letters and digits, with apostrophes and hyphens inside a word.
std::vector<Word> words(std::string_view text) {
    std::vector<Word> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !isWordCharacter(codePointAt(text, at))) {
            at = utf16::nextCodePoint(text, at);
        }
        if (at >= text.size()) {
            break;
        }
        Word word{at, at};
        while (at < text.size()) {
            char32_t c = codePointAt(text, at);
            std::size_t next = utf16::nextCodePoint(text, at);
            bool joiner = (c == '\'' || c == U'\u2019' || c == '-') && next < text.size() &&
                          isWordCharacter(codePointAt(text, next));
            if (!isWordCharacter(c) && !joiner) {
                break;
            }
            at = next;
            word.to = at;
        }
        out.push_back(word);
    }
    return out;
}

} // namespace

SpellChecker::SpellChecker(std::string dictionaryFolder) : folder_(std::move(dictionaryFolder)) {}

SpellChecker::~SpellChecker() = default;

std::vector<std::string> SpellChecker::availableLanguages() const {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (entry.path().extension() == ".dic" &&
            std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".aff"))) {
            out.push_back(entry.path().stem().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

Hunspell* SpellChecker::dictionary(std::string_view language) {
    if (auto it = loaded_.find(language); it != loaded_.end()) {
        return it->second.get();
    }
    std::string base = folder_ + "/" + std::string(language);
    std::unique_ptr<Hunspell> loaded;
    if (std::filesystem::exists(base + ".aff") && std::filesystem::exists(base + ".dic")) {
        loaded = std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
    }
    return (loaded_[std::string(language)] = std::move(loaded)).get();
}

SpellChecker::Range SpellChecker::checkSpelling(std::string_view text, std::int64_t start,
                                                std::string_view language, bool wrap) {
    std::lock_guard lock(mutex_);
    Hunspell* checker = dictionary(language);
    if (!checker) {
        return Range{};
    }
    std::size_t startByte = utf16::byteOffset(text, start);
    std::vector<Word> all = words(text);
    auto misspelled = [&](bool after) -> Range {
        for (const Word& word : all) {
            if ((word.from >= startByte) != after) {
                continue;
            }
            if (!checker->spell(std::string(text.substr(word.from, word.to - word.from)))) {
                std::int64_t location = utf16::offsetOfByte(text, word.from);
                return Range{location, utf16::offsetOfByte(text, word.to) - location};
            }
        }
        return Range{};
    };
    Range found = misspelled(true);
    if (found.location == notFound && wrap) {
        found = misspelled(false);
    }
    return found;
}

std::vector<std::string> SpellChecker::guesses(std::string_view text, Range range,
                                               std::string_view language) {
    std::lock_guard lock(mutex_);
    Hunspell* checker = dictionary(language);
    if (!checker || range.location == notFound) {
        return {};
    }
    std::size_t from = utf16::byteOffset(text, range.location);
    std::size_t to = utf16::byteOffset(text, range.location + range.length);
    return checker->suggest(std::string(text.substr(from, to - from)));
}

} // namespace marlet::platform
