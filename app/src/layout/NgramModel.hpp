#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marlet {

// A character trigram model of one language: how much a word looks like that language. Loaded
// from "<lang>.json" of the layout models folder and never changed afterwards. The values are
// log-probabilities in whatever base the model builder used; the scorer only adds and averages them.
struct NgramModel {
    // Hashing that lets string_view keys find std::string entries without a copy.
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <class Value>
    using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
    using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

    std::int64_t order = 3;
    std::string boundary; // one character, put before and after a word
    StringSet alphabet;   // characters the model knows; the rest read as spaces
    // The file's log-probabilities (context -> next character -> value) as one row of values per
    // listed context, over the characters any context lists: a model is dense over its alphabet,
    // so a flat table of numbers holds it in a tenth of the memory of a map per context. Where a
    // context lists no value for a character, its row holds the value the file gives a character
    // the context does not list.
    StringMap<std::uint32_t> rows;    // listed context -> its row
    StringMap<std::uint32_t> columns; // listed next character -> its column
    std::vector<double> cells;        // row * columns.size() + column
    std::vector<double> rowUnseen;    // a row's value for a character outside `columns`
    double defaultUnseen = 0;         // value under a context that is not listed

    // The model in the file, or nothing with one log line saying why it is unusable. Only order 3
    // is accepted: the scorer reads two-character contexts.
    static std::optional<NgramModel> load(const std::filesystem::path& file);

    // The mean log-probability per scored window of the lower-cased word, or nothing when the word
    // holds no character of the alphabet.
    std::optional<double> score(std::string_view word) const;
    // The value of one window: the character after a two-character context.
    double value(std::string_view context, std::string_view next) const;

    // "threshold" of "threshold.json" in the folder; 0.5 when the file or the number is missing.
    static double calibratedThreshold(const std::filesystem::path& folder);
};

} // namespace marlet
