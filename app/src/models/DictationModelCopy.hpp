#pragma once

#include "common/InterfaceText.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What a switch of the dictation model for a speech language gives up or gains, as the question
// before the switch and the download offer say it.
namespace DictationModelCopy {

// The title of the question and of the download offer for a language that Whisper serves better
// ("Dictation in Japanese"), naming it as its question line does, in the interface language; for any
// other language its code.
InterfaceText title(std::string_view language);
// The question line of a language that Whisper serves better (codes compared exactly); no text for
// any other language.
InterfaceText question(std::string_view language);
InterfaceText liveTypingLoss();
// The question line, then the live-typing loss.
std::vector<InterfaceText> switchLines(std::string_view language);
// Both lines joined by one space.
InterfaceText offerText(std::string_view language);
std::vector<InterfaceText> returnLines();

} // namespace DictationModelCopy
} // namespace marlet
