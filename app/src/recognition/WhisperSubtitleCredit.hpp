#pragma once

#include <cstddef>
#include <string_view>

namespace marlet::WhisperSubtitleCredit {

// Whitespace-separated pieces of the text, empty ones not counted.
std::size_t wordCount(std::string_view text);
// A subtitle credit Whisper invents over silence or music: "Subtitles by ABC" in one of fourteen
// languages, or, in at most 8 words, a Russian subtitle editor's or proof-reader's credit. The text
// is taken as given: callers trim it.
bool isSubtitleCredit(std::string_view text);

} // namespace marlet::WhisperSubtitleCredit
