/*
 * Loads word counts per language and judges words against one profile's letters and counts. The
 * checks build on each other: the letter test carries the alphabet test, the count carries the
 * floor tests, and the evidence search and the context test combine both. A profile only points at
 * its alphabet and counts, so these must outlive it; a null pointer acts like an empty table.
 */
#include "layout/TypingContextProfile.hpp"

#include "common/Log.hpp"
#include "layout/LayoutText.hpp"
#include "layout/WordListFile.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutText::joined;

std::optional<TypingContextProfile::Frequencies> frequenciesIn(const std::filesystem::path& path) {
    auto file = WordListFile::read(path, "layout: ");
    if (!file) {
        return std::nullopt;
    }
    TypingContextProfile::Frequencies frequencies;
    std::vector<std::string_view> lines = file->lines();
    frequencies.reserve(lines.size(), file->size());
    std::int64_t skipped = 0;
    // Declared outside the loop so that one vector serves all lines.
    std::vector<std::string_view> fields;
    for (std::string_view line : lines) {
        WordListFile::fields(line, fields);
        // A line with one or three fields never reaches the number parser and ends up skipped, as
        // does a count of 0.
        std::optional<std::int64_t> count =
            fields.size() == 2 ? WordListFile::number(fields[1]) : std::nullopt;
        if (!count || *count < 1) {
            ++skipped;
            continue;
        }
        frequencies.insert_or_assign(fields[0], *count);
    }
    file->reportLines(skipped, "skipped (not a word and a count of at least 1)");
    // A file without a single valid line is treated like an unreadable one, so `load` leaves the
    // language out instead of storing an empty table.
    if (frequencies.empty()) {
        Log::write("layout: " + path.filename().string() + " has no entry");
        return std::nullopt;
    }
    frequencies.shrinkToFit();
    return frequencies;
}

} // namespace

std::map<std::string, TypingContextProfile::Frequencies>
TypingContextProfile::load(const std::vector<std::string>& languages, const std::filesystem::path& folder) {
    std::map<std::string, Frequencies> loaded;
    for (const std::string& language : languages) {
        if (auto frequencies = frequenciesIn(folder / (language + "_freq.tsv"))) {
            loaded.emplace(language, std::move(*frequencies));
        }
    }
    return loaded;
}

} // namespace marlet

namespace marlet {
namespace {

constexpr std::size_t evidenceMinLength = 2;
// Caps the edit search, which grows with the word. With 26 letters, a 24-character word has up to
// 24 deletions, 600 replacements, 23 swaps and 650 insertions to try.
constexpr std::size_t evidenceMaxLength = 24;

} // namespace

// Looks the word up as given; callers must lower-case it first.
std::int64_t TypingContextProfile::count(std::string_view lowercasedWord) const {
    if (frequencies == nullptr) {
        return 0;
    }
    auto entry = frequencies->find(lowercasedWord);
    return entry == frequencies->end() ? 0 : entry->second;
}

bool TypingContextProfile::hasLetter(std::string_view character) const {
    // The alphabet comes from an n-gram model and may hold other characters too, hence the
    // separate letter test.
    return alphabet != nullptr && LayoutText::isLetter(character) && alphabet->contains(character);
}

// Every character must be a letter of the language, so "a1" fails. The empty word is refused
// explicitly because `all_of` would accept it.
bool TypingContextProfile::isAlphabetWord(std::string_view word) const {
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(word));
    return !characters.empty() &&
           std::ranges::all_of(characters, [&](const std::string& c) { return hasLetter(c); });
}

std::optional<std::string>
TypingContextProfile::wordLanguage(std::string_view word, const std::optional<std::string>& current,
                                   const std::map<std::string, TypingContextProfile>& profiles) {
    // Signs and digits are stripped first, since `isAlphabetWord` would otherwise reject the word
    // for every language.
    const std::string letters = LayoutText::lettersOnly(LayoutText::lowercased(word));
    if (letters.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> candidates;
    for (const auto& [language, profile] : profiles) {
        if (profile.isAlphabetWord(letters)) {
            candidates.push_back(language);
        }
    }
    if (candidates.size() == 1) {
        return candidates.front();
    }
    if (current && std::ranges::find(candidates, *current) != candidates.end()) {
        return current;
    }
    return std::nullopt;
}

// Tests frequency only; callers that also need the spelling to fit pair it with `isAlphabetWord`.
bool TypingContextProfile::isContextWord(std::string_view word) const {
    return count(LayoutText::lowercased(word)) >= contextFloor;
}

bool TypingContextProfile::isStrongWord(std::string_view word) const {
    return isAlphabetWord(word) && count(LayoutText::lowercased(word)) >= typoFloor;
}

// Tries the word itself, then single edits in a fixed order: deletion, replacement and swap at
// each position, and after those the insertions. The first edit that reaches `typoFloor` is
// returned, even if a later one is more frequent.
std::optional<TypingContextProfile::Evidence> TypingContextProfile::evidence(std::string_view word) const {
    std::string lower = LayoutText::lowercased(word);
    std::vector<std::string> characters = LayoutText::characters(lower);
    if (characters.size() < evidenceMinLength || characters.size() > evidenceMaxLength ||
        !isAlphabetWord(lower)) {
        return std::nullopt;
    }
    // With the default floors a count of 50 is known outright; at 49 the search starts, and a
    // neighbouring word needs 500 to be accepted.
    if (count(lower) >= contextFloor) {
        return Evidence{Evidence::Kind::known, lower};
    }
    std::vector<std::string> letters;
    // `alphabet` cannot be null here: `isAlphabetWord` has just succeeded on a non-empty word.
    std::ranges::copy_if(*alphabet, std::back_inserter(letters),
                         [](const std::string& c) { return LayoutText::isLetter(c); });
    // Sorting by code point makes the first hit independent of the order in which the set yields
    // its letters.
    std::ranges::sort(letters, [](const std::string& a, const std::string& b) {
        return platform::Text::codePoints(a) < platform::Text::codePoints(b);
    });
    std::optional<Evidence> found;
    auto accept = [&](const std::vector<std::string>& candidate) {
        // Deleting from a two-character word leaves one character, which is too short to count as
        // evidence.
        if (candidate.size() < evidenceMinLength) {
            return false;
        }
        std::string text = joined(candidate);
        if (count(text) >= typoFloor) {
            found = Evidence{Evidence::Kind::typo, text};
            return true;
        }
        return false;
    };
    const std::size_t n = characters.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::string> deleted = characters;
        deleted.erase(deleted.begin() + static_cast<std::ptrdiff_t>(i));
        if (accept(deleted)) {
            return found;
        }
        std::vector<std::string> replaced = characters;
        for (const std::string& letter : letters) {
            if (letter == characters[i]) {
                continue;
            }
            // Each round overwrites position `i`, so one copy of the word serves all letters.
            replaced[i] = letter;
            if (accept(replaced)) {
                return found;
            }
        }
        // Swapping equal neighbours would only reproduce the word, already found to be below
        // `contextFloor`.
        if (i + 1 < n && characters[i] != characters[i + 1]) {
            std::vector<std::string> swapped = characters;
            std::swap(swapped[i], swapped[i + 1]);
            if (accept(swapped)) {
                return found;
            }
        }
    }
    // Position `n` is included to allow an insertion at the end. The empty string holds the slot
    // that each letter then fills: "wrld" with "o" at 1 gives "world".
    for (std::size_t at = 0; at <= n; ++at) {
        std::vector<std::string> inserted = characters;
        inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(at), std::string());
        for (const std::string& letter : letters) {
            inserted[at] = letter;
            if (accept(inserted)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

bool TypingContextProfile::contextHolds(const std::optional<std::string>& recentLang,
                                        const std::vector<std::string>& contextWords) const {
    // An empty optional never equals a string, so having no recent language also fails.
    if (recentLang != language) {
        return false;
    }
    std::vector<std::string> kept;
    for (const std::string& word : contextWords) {
        std::vector<std::string> characters = LayoutText::characters(word);
        // Drops a stray single letter but keeps a frequent one-letter word. A lone digit is not a
        // letter, so it is kept and fails the alphabet test if it is among the first two.
        bool rareLetter = characters.size() == 1 && LayoutText::isLetter(characters[0]) &&
                          count(LayoutText::lowercased(word)) < contextFloor;
        if (!rareLetter) {
            kept.push_back(word);
        }
    }
    if (kept.size() < 2) {
        return false;
    }
    // Reads from the front, so `contextWords` must come most recent first. The size check above
    // keeps `begin() + 2` within range.
    return std::all_of(kept.begin(), kept.begin() + 2,
                       [&](const std::string& word) { return isAlphabetWord(word) && isContextWord(word); });
}

} // namespace marlet
