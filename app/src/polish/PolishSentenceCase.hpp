#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Whether the corrector may give a sentence's first word a capital. While the setting is off, a
// capital the corrector put at a sentence start on a word the person began in lower case is taken
// back; capitals the person wrote are never touched.
namespace PolishSentenceCase {

inline constexpr std::string_view key = "polishSentenceCapitals";

struct Word {
    std::size_t begin = 0; // character (grapheme) positions
    std::size_t end = 0;
    std::string lower;
    std::string first;
};

// True unless the setting holds false.
bool isEnabled();
void setEnabled(bool enabled);
// The corrected text, with sentence-start capitals lowered where the person wrote lower case while
// the setting is off.
std::string apply(std::string_view personText, std::string_view correctedText);
std::vector<Word> words(std::string_view text);
// Whether the character position starts a sentence: the start of the text, or only white space and
// opening marks back to a line break, a sentence end or the start.
bool isSentenceStart(const std::vector<std::string>& characters, std::size_t position);

} // namespace PolishSentenceCase
} // namespace marlet
