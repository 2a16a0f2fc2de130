#pragma once

#include "common/V4Text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What a switch of the dictation model for a speech language gives up or gains, as the question
// before the switch and the download offer say it.
namespace DictationModelCopy {

// Resolved in the interface language. The question line of a language that Whisper serves better
// (codes compared exactly); empty for any other language.
std::string question(std::string_view language);
std::string liveTypingLoss();
// The question line, then the live-typing loss.
std::vector<std::string> switchLines(std::string_view language);
// Both lines joined by one space.
std::string offerText(std::string_view language);
std::vector<std::string> returnLines();

} // namespace DictationModelCopy
} // namespace marlet
