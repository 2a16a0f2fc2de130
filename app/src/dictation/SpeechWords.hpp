#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Words of a transcript and the filler sounds among them (эм, ммм, uh, hmm...). Pure functions.
namespace SpeechWords {

inline constexpr std::string_view fillerPattern = "^(?:э+|эм+|мэ+|м+|uh+|um+|erm+|hm+|hmm+|mm+)$";

// The word lowercased with every character that is not a letter removed.
std::string stripped(std::string_view word);
// The stripped word is a filler sound; an empty one is not.
bool isFiller(std::string_view word);

// The pieces of the text between characters that are not letters; empty pieces dropped.
std::vector<std::string> letterRuns(std::string_view text);
// The pieces between spaces and line feeds; empty pieces dropped.
std::vector<std::string> spaceSeparatedWords(std::string_view text);
// The pieces between white-space characters, line breaks included; empty pieces dropped.
std::vector<std::string> whitespaceSeparatedWords(std::string_view text);
// The text has letters, and every run of them is a filler sound.
bool isFillerOnly(std::string_view text);
// Every word between white space is, stripped, empty or a filler sound; false with no word.
bool isHesitationOnly(std::string_view text);
// Some word is neither empty once stripped nor a filler sound.
bool hasRealWord(const std::vector<std::string>& words);

} // namespace SpeechWords
} // namespace marlet
