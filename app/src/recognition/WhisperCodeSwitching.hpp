#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The Arabic and English repair of Whisper answers: the reading rules of verbose_json answers, and
// the recording's PCM and its crops as WAV files. All audio is 16 kHz mono 16-bit PCM.
namespace WhisperCodeSwitching {

inline constexpr int sampleRate = 16000;
inline constexpr double oneSample = 1.0 / sampleRate;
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

// The thresholds of the repair; it always runs with the defaults. A configuration outside the
// accepted ranges yields no plan.
struct Configuration {
    double minimumLanguageProbability = 0.95;
    double minimumGlobalAlternativeProbability = 0.001;
    double timestampToleranceSeconds = 0.051;
    double minimumDominantScriptShare = 0.7;
    int minimumMeaningfulLetters = 4;
    double minimumSpanSeconds = 0.7;
    int maximumSegments = 12;
    double maximumNoSpeechProbability = 0.6;
    double minimumWordProbability = 0.05;
    double minimumMeanWordProbability = 0.5;
    int silenceAmplitude = 256;
    double minimumSilenceSeconds = 0.16;
    double minimumCropSeconds = 1.5;
    double maximumCropSeconds = 30.0;

    bool isValid() const;
};

// The crops of a mixed recording, contiguous from its first sample to its last, and the first
// answer they repair.
struct Plan {
    std::vector<Crop> crops;
    std::string original;
    platform::Json root;
    platform::Json segments;
    Configuration configuration;
};

// The most PCM that is planned: 600 s.
inline constexpr std::size_t maximumPCMBytes = 19'200'000;

// A plan for an automatic-language Arabic or English answer whose recording can be cut at pauses
// into 2 to maximumSegments crops; none when any check fails.
std::optional<Plan> plan(std::string_view firstAnswer, std::string_view pcm,
                         const std::optional<std::string>& requestedLanguage,
                         const Configuration& configuration);
// Cut positions at the middles of the longest pauses, from 0 to the sample count; none when the
// recording cannot be cut into crops of the allowed lengths.
std::optional<std::vector<std::int64_t>> cutPoints(const std::vector<std::int16_t>& samples,
                                                   const Configuration& configuration);
// "ar", "en" or "other" for a letter by its script; none for anything else (the tatweel included).
std::optional<std::string_view> scriptClass(char32_t scalar);

// A timed piece of text on the recording's timeline.
struct LexicalInterval {
    double start = 0;
    double end = 0;
    std::string text;
    std::optional<int> originalSegmentIndex; // none for a crop answer's word
    bool isWord = true;                      // false for a whole first-answer segment without words
};

// What one crop answer supports: its language and its segments and words moved onto the
// recording's timeline.
struct Evidence {
    std::string language;
    double probability = 0;
    platform::Json segments;
    std::vector<LexicalInterval> lexicalIntervals;
};

// The evidence of a crop's answer; none unless it is a confident, consistent, well-timed answer in
// one of the two languages, written in that language's script.
std::optional<Evidence> parseVerboseJSON(std::string_view answer, const Crop& crop,
                                         const Configuration& configuration);
// The runs of Latin letters (marks and digits continuing them) of a text, counted.
std::map<std::string, int> latinTokens(std::string_view text);
// Latin tokens that are never taken as misheard: with digits, all-capital abbreviations, and those
// of addresses (web, mail, domain names).
std::set<std::string> protectedTokens(std::string_view text);

// The first answer with the crops' answers merged in where they pass every check; otherwise the
// first answer's bytes unchanged.
std::string repair(std::string_view firstAnswer, const Plan& plan,
                   const std::vector<std::string>& cropAnswers);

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
// The text without its white space: how word texts are compared with segment texts.
std::string withoutWhitespace(std::string_view text);
// Whether the top-level text is the segments' texts, in order, with only white space around them.
bool separatorRuleHolds(const platform::Json& answer);

} // namespace WhisperCodeSwitching
} // namespace marlet
