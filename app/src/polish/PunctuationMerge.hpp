#pragma once

#include <optional>
#include <string>
#include <vector>

// The corrector's punctuation merged into the words as they were sent.
namespace marlet::PunctuationMerge {

struct Result {
    std::string text;
    int rejectedWords = 0; // corrector words refused
    bool applied = false;
};

Result merge(const std::string& sent, const std::string& corrected,
             const std::optional<std::vector<std::string>>& terms, const std::optional<std::string>& context,
             bool firstSwitch, bool secondSwitch, bool splitGlued);

} // namespace marlet::PunctuationMerge
