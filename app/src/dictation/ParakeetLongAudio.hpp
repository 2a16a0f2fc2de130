#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Lets a recogniser that takes one buffer of at most 400 s transcribe a recording of any length:
// the samples are cut into consecutive cores at quiet points, each core widened by context into a
// window, each window recognised with word timings, and the window texts joined at a word both
// neighbours heard around each seam. When anything does not line up the whole result is none,
// never a doubtful text. Pure; the recogniser runs on the calling thread, once per window in order.
namespace ParakeetLongAudio {

// "▁": the mark of a word's first token.
inline constexpr std::string_view wordMark = "\u2581";

struct Word {
    std::string text;
    double start = 0;      // seconds from the buffer's first sample to the word's first token
    double end = 0;        // start plus duration of its last token
    std::size_t lower = 0; // byte range of the word in the recognition's text
    std::size_t upper = 0;

    bool operator==(const Word&) const = default;
};

struct Recognition {
    std::string text;
    std::optional<std::vector<Word>> words; // none: no trustworthy word timings

    // The words of `text` timed by its tokens; no words when the tokens do not spell the text.
    static Recognition fromTokens(std::string text, const std::vector<std::string>& tokens,
                                  const std::vector<double>& starts, const std::vector<double>& durations);
    bool operator==(const Recognition&) const = default;
};

// Half-open ranges of sample indices.
struct SampleRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    std::int64_t length() const { return upper - lower; }
    bool operator==(const SampleRange&) const = default;
};

struct Window {
    SampleRange core;  // the cores follow each other without gaps and cover the recording
    SampleRange audio; // the core widened by context: what the recogniser is given

    bool operator==(const Window&) const = default;
};

using Recognizer = std::function<std::optional<Recognition>(std::span<const float> samples)>;

// A word lower-cased with its letters and numbers only, for comparing words at a seam.
std::string matchKey(std::string_view word);

// The cores of a recording: one when it fits the encoder, otherwise cuts at the quietest fifth of a
// second between 150 s and 170 s after each core's start. None for a rate outside 1...192000, no
// samples, or a sample that is not a finite number.
std::optional<std::vector<SampleRange>> cores(std::span<const float> samples, int sampleRate);
std::optional<std::vector<Window>> windows(std::span<const float> samples, int sampleRate);
std::optional<std::string> transcribe(std::span<const float> samples, int sampleRate,
                                      const Recognizer& recognize);
// The texts of several windows joined at their seams.
std::optional<std::string> merge(const std::vector<Recognition>& recognitions,
                                 const std::vector<Window>& windows, int sampleRate);

} // namespace ParakeetLongAudio
} // namespace marlet
