#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Measures runs of a repeated short word in a worker final against the audio, so that a recogniser
// looping on a word can be told from a person who said it several times. Log lines only.
namespace RecognizerRepeatShadow {

inline constexpr int minimumRepeats = 5;
inline constexpr std::size_t longestKey = 6;
inline constexpr double scheduleDelay = 1;

// One recognition step of the stream: where it ended (samples at 16 kHz) and the hypothesis's words.
struct Step {
    std::int64_t end = 0;
    std::int64_t words = 0;

    bool operator==(const Step&) const = default;
};

// One suspicious run, measured over the frames where its words were recognised.
struct Stretch {
    std::int64_t count = 0;
    std::string word;
    std::int64_t spanMilliseconds = 0;
    double levelDB = 0;
    double floorDB = 0;
    std::int64_t voicedMilliseconds = 0;
    std::int64_t wordsInSpan = 0;
    bool timedBySteps = false;

    bool operator==(const Stretch&) const = default;
};

struct Report {
    std::int64_t words = 0;
    std::int64_t longestRun = 0;
    std::vector<Stretch> stretches;

    bool operator==(const Report&) const = default;
};

// The final's "steps": a non-empty list of pairs of non-negative integers; anything else is none.
std::optional<std::vector<Step>> parseSteps(const platform::Json* steps);
// Lower case, alphanumeric scalars only.
std::string wordKey(std::string_view word);
// Frames above the voicing threshold in runs of at least 3.
std::vector<bool> voicedFrames(const std::vector<int>& levels);
Report analyze(std::string_view text, const std::optional<std::vector<Step>>& steps,
               const std::vector<int>& levels);
std::vector<std::string> logReport(const Report& report);
// With the words as the log may show them.
std::vector<std::string> wordLines(const Report& report);
// Looks at the final 1 s after it was delivered, off the main thread; nothing without the recording.
void schedule(const std::string& rawText, const std::optional<std::vector<Step>>& steps,
              const std::optional<std::string>& wav);
void run(const std::string& rawText, const std::optional<std::vector<Step>>& steps, const std::string& wav);

} // namespace RecognizerRepeatShadow
} // namespace marlet
