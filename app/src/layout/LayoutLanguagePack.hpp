#pragma once

#include "layout/LayoutText.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// A keyboard language beyond the English and Russian pair: the sources that type it, its letters
// and the word list that proves its words.
struct LayoutLanguagePack {
    std::string language;
    std::vector<std::string> sourceIDs; // most preferred first
    std::string lexiconFile;            // in the layout models folder
    LayoutText::Set soloWords;          // letters that are words on their own
    LayoutText::Set alphabet;           // lower-case letters
    LayoutText::Set wordSigns;          // non-letters that may stand inside a word
    bool cyrillic = false;
    bool deadKeys = false;           // the layout types some letters through dead keys
    std::optional<double> twinRatio; // none turns the twin rule off for the pack
};

} // namespace marlet
