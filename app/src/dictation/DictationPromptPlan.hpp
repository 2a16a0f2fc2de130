#pragma once

#include "dictation/DictationAppIdentity.hpp"

#include <string>

namespace marlet {

// The recognition prompt of a dictation: the vocabulary Whisper is conditioned on in that application.
namespace DictationPromptPlan {

std::string promptText(const DictationAppIdentity& context);

} // namespace DictationPromptPlan
} // namespace marlet
