#pragma once

#include "layout/NgramModel.hpp"
#include "layout/WordTable.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// The Russian word knowledge of the layout switcher's word tests, read once per process: corpus
// frequencies, the open dictionary with its strong subset, known misspellings and the frequent
// word beginnings. The readers below take the shipped files; each returns nothing for a file it
// cannot use, with one log line saying why.
struct SpellData {
    using Frequencies = WordTable<std::int64_t>;
    using Words = WordSet;

    Frequencies corpusFreq;
    std::int64_t personalWords = 0;
    std::int64_t vocabWords = 0;
    std::optional<Words> openWords;
    std::optional<Words> openStrong;
    std::optional<NgramModel::StringMap<std::string>> corpusTypos;
    std::map<std::int64_t, Words> livePrefixes;
    std::int64_t readMs = 0;

    // "ru_freq.tsv": every line is an entry, its frequency the second field, or 0 when that is
    // missing or not a number (such lines are reported). A later line for a word replaces it.
    static std::optional<Frequencies> readCorpus(const std::filesystem::path& file);

    struct OpenDictionary {
        Words words;
        Words strong;
    };
    // "ru_open.tsv": the first field of every line is a word; a third field holding a comma marks
    // it strong.
    static std::optional<OpenDictionary> readOpenDictionary(const std::filesystem::path& file);

    // "ru_typos.tsv": misspelling, then the correct word; lines with fewer fields are reported.
    static std::optional<NgramModel::StringMap<std::string>> readTypos(const std::filesystem::path& file);

    // "personal_freq.tsv": the lines with a word and a number, in file order. A missing file is
    // normal (nobody writes one) and gives nothing without a log line.
    static std::optional<std::vector<std::pair<std::string, std::int64_t>>>
    readPersonalCorpus(const std::filesystem::path& file);
};

} // namespace marlet
