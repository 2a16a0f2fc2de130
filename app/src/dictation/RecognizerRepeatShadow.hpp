#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Measures runs of a repeated word in a worker final against the audio, for the log only.
namespace RecognizerRepeatShadow {

// One recognition step of the stream: where it ended (samples at 16 kHz) and the hypothesis's words.
struct Step {
    std::int64_t end = 0;
    std::int64_t words = 0;

    bool operator==(const Step&) const = default;
};

// The final's "steps": a non-empty list of pairs of non-negative integers; anything else is none.
std::optional<std::vector<Step>> parseSteps(const platform::Json* steps);
// Looks at the final after it was delivered; does nothing without the recording.
void schedule(const std::string& rawText, const std::optional<std::vector<Step>>& steps,
              const std::optional<std::string>& wav);

} // namespace RecognizerRepeatShadow
} // namespace marlet
