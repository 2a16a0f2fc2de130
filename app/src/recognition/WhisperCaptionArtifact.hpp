#pragma once

#include "platform/foundation/Json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whole Whisper answers that are film-subtitle lines rather than speech: a sound description, a
// subtitle credit or a viewer sign-off, in many languages. It only classifies.
namespace WhisperCaptionArtifact {

enum class Kind { soundTag, credit, signOff };

std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(std::string_view raw);

// Case- and diacritic-folded, only letters, marks and digits, other runs between them one space.
std::string normalizedKey(std::string_view text);
std::optional<Kind> kind(std::string_view text);
// Whether the answer is a verbose_json answer: segments with no-speech probabilities.
bool answerHasNoSpeechProbabilities(const platform::Json& answer);
std::optional<Kind> kindInAnswer(std::string_view answerBytes, std::string_view text);
std::string logLine(Kind kind, std::size_t characters, std::size_t words);

} // namespace WhisperCaptionArtifact
} // namespace marlet
