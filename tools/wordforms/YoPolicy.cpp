/*
 * Decides which е-spellings of ё-words are kept in the word lists. split works on dictionary lines
 * before their forms are expanded and sets apart those that merely respell a ё-word; select works
 * on the two resulting form lists and merges them into one set of encoded keys.
 */
#include "tools/wordforms/YoPolicy.hpp"

#include "wordforms/Alphabet.hpp"

#include <algorithm>
#include <map>

namespace marlet::tools {
namespace {

constexpr char yoCode = 65;
constexpr char yeCode = 38;

bool hasYo(std::string_view word) {
    return word.find("ё") != std::string::npos || word.find("Ё") != std::string::npos;
}

std::string yeWriting(std::string word) {
    for (auto [yo, ye] : {std::pair{"ё", "е"}, std::pair{"Ё", "Е"}}) { // same UTF-8 lengths
        // Both letters take two bytes in UTF-8, so the replacement keeps the length and the search
        // can resume at the same position.
        for (std::size_t at = word.find(yo); at != std::string::npos; at = word.find(yo, at)) {
            word.replace(at, 2, ye);
        }
    }
    return word;
}

std::string yeWritingOfKey(std::string key) {
    std::replace(key.begin(), key.end(), yoCode, yeCode);
    return key;
}

bool keyHasYo(const std::string& key) {
    return key.find(yoCode) != std::string::npos;
}

struct Entry {
    std::string word;
    std::set<char> flags;
};

// "елка/AB x" gives the word елка and the flags A and B; text after a blank or tab is ignored. As
// a set, the flags compare equal in whatever order they were written.
Entry parse(std::string_view line) {
    line = line.substr(0, line.find_first_of(" \t"));
    std::size_t slash = line.find('/');
    Entry entry{std::string(line.substr(0, slash)), {}};
    if (slash != std::string_view::npos) {
        for (char flag : line.substr(slash + 1)) {
            entry.flags.insert(flag);
        }
    }
    return entry;
}

std::set<std::string> keysOf(const std::vector<std::string>& forms) {
    std::set<std::string> keys;
    for (const auto& form : forms) {
        if (auto key = fst::enc::encode(form)) {
            keys.insert(std::move(*key));
        }
    }
    return keys;
}

} // namespace

YoPolicy::YoPolicy(std::set<std::string> yeWords) : yeWords_(std::move(yeWords)) {}

YoPolicy::Split YoPolicy::split(const std::vector<std::string>& lines) const {
    // Collected in a pass of its own, because a ё-word may come after its е-twin.
    std::map<std::string, std::set<char>> yoTwinFlags; // е-writing of a ё-word -> the ё-word's flags
    for (const auto& line : lines) {
        Entry entry = parse(line);
        if (hasYo(entry.word)) {
            yoTwinFlags[yeWriting(entry.word)].merge(entry.flags);
        }
    }
    Split split;
    for (const auto& line : lines) {
        Entry entry = parse(line);
        auto twin = yoTwinFlags.find(entry.word);
        bool spelling =
            twin != yoTwinFlags.end() && twin->second == entry.flags && !yeWords_.contains(entry.word);
        (spelling ? split.spellings : split.words).push_back(line);
    }
    return split;
}

std::set<std::string> YoPolicy::select(const std::vector<std::string>& wordForms,
                                       const std::vector<std::string>& spellingForms) {
    std::set<std::string> words = keysOf(wordForms);
    std::set<std::string> all = words;
    all.merge(keysOf(spellingForms));
    std::set<std::string> yeWritings;
    for (const auto& key : all) {
        if (keyHasYo(key)) {
            yeWritings.insert(yeWritingOfKey(key));
        }
    }
    std::set<std::string> kept;
    for (const auto& key : all) {
        // The source decides for е-keys: елка found just in spellingForms is dropped when ёлка is
        // present, but kept if wordForms has it too. ёлка itself needs елка somewhere in the
        // merged input, even if елка is then dropped.
        bool keep = keyHasYo(key) ? all.contains(yeWritingOfKey(key))
                                  : words.contains(key) || !yeWritings.contains(key);
        if (keep) {
            kept.insert(key);
        }
    }
    return kept;
}

} // namespace marlet::tools
