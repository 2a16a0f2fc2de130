#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The confidence marks of a Whisper `verbose_json` answer. -1 stands for a mark the answer lacks.
struct SpeechMarks {
    double langp = -1;    // detected_language_probability
    double wordMean = -1; // mean probability of every word of every segment
    double wordLow = -1;  // lowest word probability

    // None without an answer, or when it is not an object with an array of segment objects.
    static std::optional<SpeechMarks> parse(const std::optional<std::string>& answer);
    // "marks: langp=0.98 word-conf=0.91/0.42".
    std::string logLine() const;
    bool operator==(const SpeechMarks&) const = default;
};

// The answer's top-level `language` text.
std::optional<std::string> verboseLanguage(const std::optional<std::string>& answer);

} // namespace marlet
