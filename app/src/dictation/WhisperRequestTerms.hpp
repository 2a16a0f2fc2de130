#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The Whisper request's reading of a vocabulary text, which the recognition prompt built in the
// dictation area uses as well; the rest of the request lives with the recognition clients.
namespace WhisperRequest {

// Terms of a vocabulary text, cut at commas and line breaks, trimmed, empty ones dropped.
std::vector<std::string> splitTerms(std::string_view text);

} // namespace WhisperRequest
} // namespace marlet
