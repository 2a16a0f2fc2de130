#pragma once

#include "layout/ShadowEvidenceV2.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutWordData;

// A language pair as the shadow model sees it: two languages, their word tests and conversion,
// and the calibration values of its rules.
struct LanguagePairV2 {
    using WordTest =
        std::function<std::optional<bool>(std::string_view lowercasedWord, std::string_view language)>;

    std::string first;
    std::string second;
    WordTest isWord;
    WordTest isShortWordCurated;
    std::function<std::optional<std::string>(std::string_view word, std::string_view from,
                                             std::string_view to)>
        convert;
    std::function<bool(std::string_view lowercasedWord, std::string_view language)> protectedPrefix;
    PairCalibrationsV2 calibrations;

    // Russian and English over the word data's tests; the pair is used while the data lives.
    static LanguagePairV2 russianEnglish(const LayoutWordData& words);
    DecisionResultV2 decide(const EvidenceModelV2& evidence) const;
    // The language the keys were delivered in, else the script of the word.
    static std::optional<std::string> keysLanguage(const EvidenceModelV2& evidence);
};

} // namespace marlet
