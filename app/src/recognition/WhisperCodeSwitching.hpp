#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The Arabic and English repair of Whisper answers: the reading rules of verbose_json answers, and
// the recording's PCM and its crops as WAV files. All audio is 16 kHz mono 16-bit PCM.
namespace WhisperCodeSwitching {

inline constexpr int sampleRate = 16000;
// Larger answers are not read.
inline constexpr std::size_t maximumAnswerBytes = 8'000'000;

// One stretch [startSample, endSample) of the recording whose PCM it was cut from.
struct Crop {
    int segmentIndex = 0;
    std::int64_t startSample = 0;
    std::int64_t endSample = 0;
    std::shared_ptr<const std::string> sourcePCM;

    double startSeconds() const { return static_cast<double>(startSample) / sampleRate; }
    double endSeconds() const {
        return startSeconds() + static_cast<double>(endSample - startSample) / sampleRate;
    }
};

// The data chunk of a 16 kHz mono 16-bit PCM WAV file; none when the file breaks any rule.
std::optional<std::string> pcmFromWAV(std::string_view wav);
// The crop as a WAV file; none unless `pcm` is the crop's source.
std::optional<std::string> cropWAV(std::string_view pcm, const Crop& crop);

// A verbose_json answer as a JSON object; none when too large, not JSON or not an object.
std::optional<platform::Json> parseAnswer(std::string_view bytes);
// A member that holds a finite JSON number (not a boolean).
std::optional<double> number(const platform::Json& object, std::string_view key);
// "ar" for "ar"/"arabic", "en" for "en"/"english", exactly; none for anything else.
std::optional<std::string> normalizedLanguage(const platform::Json& value);
// Whether the top-level text is the segments' texts, in order, with only white space around them.
bool separatorRuleHolds(const platform::Json& answer);

} // namespace WhisperCodeSwitching
} // namespace marlet
