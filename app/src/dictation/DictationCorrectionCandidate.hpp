#pragma once

#include "platform/foundation/Regex.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The one local change between a delivered dictation and the person's correction of it: the changed
// run of words (one to five) and what the person wrote in its place, each joined by single spaces.
struct DictationCorrectionCandidate {
    std::string source;
    std::string replacement;

    // A word: a letter or digit, then letters, digits and . _ ' ’ -
    static constexpr std::string_view tokenPattern = "[\\p{L}\\p{N}][\\p{L}\\p{N}._'’\\-]*";
    static constexpr int maxWords = 5;
    static constexpr std::size_t minSourceCharacters = 2;
    static constexpr std::size_t maxCharacters = 80;

    // None unless the two texts differ in one run of at most five words with an unchanged word on
    // at least one side, and the run is neither an insertion nor a deletion.
    static std::optional<DictationCorrectionCandidate>
    derive(const platform::Regex& tokens, std::string_view delivered, std::string_view corrected);
    bool operator==(const DictationCorrectionCandidate&) const = default;
};

} // namespace marlet
