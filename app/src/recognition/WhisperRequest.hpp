#pragma once

#include "dictation/WhisperRequestTerms.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The one format of recognition requests to the Whisper server: a multipart body with the file
// part first and the text fields after it, in their order.
namespace WhisperRequest {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string multipartBody(std::string_view boundary, std::string_view filename, std::string_view audio,
                          const Fields& fields);
// A boundary: the client's prefix and a fresh UUID.
std::string boundary(std::string_view prefix);
// The fields without the prompt, for the retry of an empty answer.
Fields fieldsWithoutPrompt(const Fields& fields);
// Whether an empty answer of a recording longer than 3 s is asked again without the prompt.
bool shouldRetryEmptyAnswer(const std::optional<std::string>& retryMarker, std::int64_t pcmBytes,
                            std::string_view cleanedText, std::string_view rawSegmentText,
                            bool transportFailed);

} // namespace WhisperRequest
} // namespace marlet
