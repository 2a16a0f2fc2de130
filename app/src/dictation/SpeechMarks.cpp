/*
 * Reads confidence marks and the language out of a transcription answer. Both entry points pass
 * through the same check that the answer exists, parses as JSON and is an object. Word
 * probabilities from all segments are then pooled into one list, from which the mean and the
 * minimum are taken.
 */
#include "dictation/SpeechMarks.hpp"

#include "platform/foundation/Json.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace marlet {
namespace {

using platform::Json;

std::optional<Json> object(const std::optional<std::string>& answer) {
    if (!answer) {
        return std::nullopt;
    }
    auto json = platform::parseJson(*answer);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    return std::move(*json);
}

// An empty array passes, so an answer with no segments still yields marks.
bool allObjects(const Json& array) {
    return std::ranges::all_of(array, [](const Json& item) { return item.is_object(); });
}

// The `probability` of every word that has one, segment by segment.
std::vector<double> wordProbabilities(const Json& segments) {
    std::vector<double> probabilities;
    for (const Json& segment : segments) {
        const Json* words = platform::jsonArray(segment, "words");
        // A segment without a usable word list adds nothing, while the other segments still count.
        if (!words || !allObjects(*words)) {
            continue;
        }
        for (const Json& word : *words) {
            if (auto probability = platform::jsonDouble(word, "probability")) {
                probabilities.push_back(*probability);
            }
        }
    }
    return probabilities;
}

} // namespace

std::optional<SpeechMarks> SpeechMarks::parse(const std::optional<std::string>& answer) {
    const auto json = object(answer);
    if (!json || json->empty()) {
        return std::nullopt;
    }
    const Json* segments = platform::jsonArray(*json, "segments");
    if (!segments || !allObjects(*segments)) {
        return std::nullopt;
    }
    SpeechMarks marks;
    marks.langp = platform::jsonDouble(*json, "detected_language_probability").value_or(-1);
    const auto probabilities = wordProbabilities(*segments);
    // Without this the mean would divide by zero and the minimum would be taken of an empty range;
    // the word marks stay -1 instead. Probabilities 0.9, 0.5 and 0.7 give a mean of 0.7 and a low
    // of 0.5.
    if (!probabilities.empty()) {
        marks.wordMean = std::accumulate(probabilities.begin(), probabilities.end(), 0.0) /
                         static_cast<double>(probabilities.size());
        marks.wordLow = std::ranges::min(probabilities);
    }
    return marks;
}

std::string SpeechMarks::logLine() const {
    char line[96];
    // A line that does not fit is cut at 95 characters, still terminated.
    std::snprintf(line, sizeof line, "marks: langp=%.2f word-conf=%.2f/%.2f", langp, wordMean, wordLow);
    return line;
}

std::optional<std::string> verboseLanguage(const std::optional<std::string>& answer) {
    // Needs no segments, so a language can be found in an answer that gives no marks.
    const auto json = object(answer);
    return json ? platform::jsonString(*json, "language") : std::nullopt;
}

} // namespace marlet
