#pragma once

#include "layout/NgramModel.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace marlet {

// What the typing context knows of one language: its letters and how often its words occur.
struct TypingContextProfile {
    using Frequencies = NgramModel::StringMap<std::int64_t>;

    std::string language;
    NgramModel::StringSet alphabet;
    Frequencies frequencies;
    std::int64_t contextFloor = 50;
    std::int64_t typoFloor = 500;
    std::int64_t twinFloor = 900;

    // "<folder>/<lang>_freq.tsv" for each language: word to count. A line counts only as exactly a
    // word and a count of at least 1; other lines are skipped and reported in one log line. A
    // language whose file is unusable or yields no entry gets no map.
    static std::map<std::string, Frequencies> load(const std::vector<std::string>& languages,
                                                   const std::filesystem::path& folder);
};

} // namespace marlet
