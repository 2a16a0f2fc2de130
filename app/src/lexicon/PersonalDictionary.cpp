/*
 * Keeps the word list in the settings and answers membership from a lower-cased set held beside
 * it. Edits end in save, which writes the settings first and then replaces the set under its
 * mutex. The list itself is read from the settings on each call; only contains relies on the set,
 * so a change written past save stays unseen there until invalidateCache drops the set.
 */
#include "lexicon/PersonalDictionary.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>
#include <set>

namespace marlet::PersonalDictionary {
namespace {

using platform::Text;

// The lower-cased entries, built at the first membership test and replaced at every save.
struct Cache {
    std::mutex mutex;
    // No value means not loaded yet, which is different from a loaded set without words.
    std::optional<std::set<std::string, std::less<>>> words;
};

Cache& cache() {
    return platform::Platform::current().shared<Cache>();
}

std::set<std::string, std::less<>> lowercasedSet(const std::vector<std::string>& words) {
    std::set<std::string, std::less<>> out;
    for (const std::string& word : words) {
        out.insert(Text::lowercased(word));
    }
    return out;
}

bool isInnerMark(char32_t c) {
    return c == U'-' || c == U'\'' || c == U'\u2019' || c == U'.';
}

} // namespace

std::vector<std::string> entries() {
    return platform::Defaults::standard().stringArray(key).value_or(std::vector<std::string>{});
}

std::optional<std::string> normalize(std::string_view candidate) {
    std::string word(Text::trimmed(candidate));
    // Length counts graphemes, not bytes, so a Cyrillic word gets the same 2 to 32 limits as a
    // Latin one.
    std::size_t length = Text::graphemeCount(word);
    if (length < minLength || length > maxLength) {
        return std::nullopt;
    }
    // Composing first lets a letter typed as base plus combining mark be tested as one letter
    // where a composed form exists. The result is still the trimmed input, not this form.
    std::vector<char32_t> scalars = Text::codePoints(Text::nfc(word));
    bool allowed = std::ranges::all_of(scalars, [](char32_t c) {
        return !Text::isNumber(c) && !Text::isWhitespace(c) && (Text::isLetter(c) || isInnerMark(c));
    });
    // The length check has already refused an empty word, so front and back exist here.
    if (!allowed || !Text::isLetter(scalars.front()) || !Text::isLetter(scalars.back())) {
        return std::nullopt;
    }
    return word;
}

bool contains(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    std::string lower = Text::lowercased(word);
    Cache& shared = cache();
    std::lock_guard lock(shared.mutex);
    if (!shared.words) {
        shared.words = lowercasedSet(entries());
    }
    return shared.words->contains(lower);
}

bool add(std::string_view candidate) {
    std::optional<std::string> word = normalize(candidate);
    // contains releases the cache mutex before it returns; save below locks the same mutex, which
    // is not recursive.
    if (!word || contains(*word)) {
        return false;
    }
    std::vector<std::string> words = entries();
    words.insert(words.begin(), *word);
    // With 500 words stored the insert makes 501, and the resize drops the last one, the oldest.
    if (words.size() > maxWords) {
        words.resize(maxWords);
    }
    save(words);
    return true;
}

void save(const std::vector<std::string>& words) {
    (void)platform::Defaults::standard().set(key, platform::Defaults::Array(words.begin(), words.end()));
    Cache& shared = cache();
    std::lock_guard lock(shared.mutex);
    shared.words = lowercasedSet(words);
}

std::size_t count() {
    return entries().size();
}

std::vector<std::string> parse(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // For "a,b" the pieces end at 1 and 3; start then becomes 4, past the size, and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",\n", start), text.size());
        const std::string_view piece = Text::trimmed(text.substr(start, end - start));
        if (!piece.empty()) {
            pieces.emplace_back(piece);
        }
        start = end + 1;
    }
    return pieces;
}

void replaceAll(const std::vector<std::string>& candidates) {
    std::vector<std::string> words;
    std::set<std::string, std::less<>> seen;
    for (const auto& candidate : candidates) {
        const auto word = normalize(candidate);
        if (!word || !seen.insert(Text::lowercased(*word)).second) {
            continue;
        }
        words.push_back(*word);
        // The limit counts accepted words, so refused and repeated candidates take no place.
        if (words.size() == maxWords) {
            break;
        }
    }
    save(words);
}

std::string displayText() {
    return Text::joined(entries(), ", ");
}

void invalidateCache() {
    Cache& shared = cache();
    std::lock_guard lock(shared.mutex);
    shared.words.reset();
}

std::string saveFromSettings(std::string_view text) {
    replaceAll(parse(text));
    Log::write("personal dictionary: saved from Settings, " + std::to_string(count()) + " words");
    return displayText();
}

} // namespace marlet::PersonalDictionary
