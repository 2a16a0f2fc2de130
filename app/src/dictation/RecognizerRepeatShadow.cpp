/*
 * Looks for a short word repeated at least five times in a row in recognised text and measures how
 * loud and how voiced the audio under it was. `schedule` defers the work to a utility queue, where
 * `run` reads frame levels from the recording, passes them to `analyze` and logs the result.
 * `analyze` finds the runs in the text, and `Timeline` ties word indices to frame ranges through
 * the recognition steps, so that `measure` reads the frames in which those words appeared. The
 * text itself is left as it was.
 */
#include "dictation/RecognizerRepeatShadow.hpp"

#include "audio/SpeechLevels.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marlet::RecognizerRepeatShadow {
namespace {

using platform::Text;

constexpr std::int64_t frameMilliseconds = 20;
// 320 samples at 16 kHz last 20 ms, so this and the constant above change together, and both have
// to match the frames that `SpeechLevels` measures.
constexpr std::int64_t samplesPerFrame = 320;

// A run of one word key over word indices first ... last.
struct Run {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string key;
    // Words in the run. This can be less than last - first + 1, because words without a key may
    // lie in between.
    std::int64_t count = 0;
};

struct Runs {
    std::int64_t longest = 0;
    std::vector<Run> candidates;

    void flush(const Run& run) {
        // A run counts here even when its key is too long to be a candidate, so a report can show
        // a longest run of 8 and still hold no stretches.
        longest = std::max(longest, run.count);
        if (run.count >= minimumRepeats && Text::codePoints(run.key).size() <= longestKey) {
            candidates.push_back(run);
        }
    }
};

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char32_t c : Text::codePoints(text)) {
        if (Text::isWhitespace(c)) {
            if (!word.empty()) {
                words.push_back(std::exchange(word, {}));
            }
        } else {
            word += Text::fromCodePoint(c);
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

Runs wordRuns(const std::vector<std::string>& words) {
    Runs runs;
    std::optional<Run> current;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string key = wordKey(words[i]);
        // A word of punctuation alone has no key and neither counts nor breaks a run: "no - no" is
        // one run of count 2 over indices 0 to 2.
        if (key.empty()) {
            continue;
        }
        if (current && current->key == key) {
            current->last = i;
            ++current->count;
            continue;
        }
        if (current) {
            runs.flush(*current);
        }
        current = Run{i, i, std::move(key), 1};
    }
    // The last run has no different word after it to flush it.
    if (current) {
        runs.flush(*current);
    }
    return runs;
}

// Full scale is 32768, so a level of 3277 is about -20 dB. Levels under 1 count as 1, which keeps
// the logarithm finite and puts the bottom at about -90.3 dB.
double decibels(double level) {
    return 20 * std::log10(std::max(level, 1.0) / 32768);
}

// `sorted` must be ascending and not empty. Of 100 levels, index 10 serves as the noise floor and
// index 98 as the loud end, so one stray peak does not move the threshold. The lower of the two
// derived values is taken, but not less than the fixed minimum.
int thresholdOf(const std::vector<int>& sorted) {
    const std::size_t n = sorted.size();
    const int floor = sorted[n / 10];
    const int high = sorted[(n - 1) * 99 / 100];
    return std::max(SpeechLevels::minimumThreshold,
                    std::min(high / SpeechLevels::peakDivisor, floor * SpeechLevels::noiseMultiplier));
}

// Frame ends and word counts after each step; without steps the whole recording is one step.
struct Timeline {
    std::vector<std::int64_t> frameEnds{0};
    std::vector<std::int64_t> wordCounts{0};

    Timeline(const std::optional<std::vector<Step>>& steps, std::int64_t frames, std::int64_t words) {
        for (const Step& step : steps.value_or(std::vector<Step>{})) {
            // Ends never go backwards or past the recording, because `measure` uses them as
            // offsets into the levels. With 120 frames and 8 words, the single step {16000, 3}
            // gives frameEnds 0, 50, 120 and wordCounts 0, 3, 8.
            frameEnds.push_back(std::min(std::max(frameEnds.back(), step.end / samplesPerFrame), frames));
            wordCounts.push_back(std::max(wordCounts.back(), step.words));
        }
        frameEnds.push_back(frames);
        wordCounts.push_back(std::max(wordCounts.back(), words));
    }

    // The step in which the word count first passed this index: with counts 0, 3, 8, word 2
    // belongs to step 0 and word 3 to step 1. Step i covers the frames from frameEnds[i] up to
    // frameEnds[i + 1].
    std::size_t stepIndex(std::size_t word) const {
        for (std::size_t i = 0; i + 1 < wordCounts.size(); ++i) {
            if (static_cast<std::int64_t>(word) < wordCounts[i + 1]) {
                return i;
            }
        }
        return wordCounts.size() - 2;
    }
};

Stretch measure(const Run& candidate, const Timeline& timeline, const std::vector<int>& levels,
                const std::vector<bool>& voiced, int floor, bool timedBySteps) {
    // The span is made of whole steps, so it can include frames and words next to the run;
    // `wordsInSpan` counts those words too.
    const std::size_t a = timeline.stepIndex(candidate.first);
    const std::size_t b = timeline.stepIndex(candidate.last);
    const std::int64_t first = timeline.frameEnds[a];
    const std::int64_t last = std::max(first, timeline.frameEnds[b + 1]);
    std::vector<int> slice(levels.begin() + first, levels.begin() + last);
    std::ranges::sort(slice);
    // The upper median of the span. Steps that end on the same frame leave the span empty, and
    // then the floor stands in for the level.
    const double level = slice.empty() ? floor : slice[slice.size() / 2];
    const auto voicedCount = std::count(voiced.begin() + first, voiced.begin() + last, true);
    return Stretch{candidate.count,
                   candidate.key,
                   (last - first) * frameMilliseconds,
                   decibels(level),
                   decibels(floor),
                   voicedCount * frameMilliseconds,
                   timeline.wordCounts[b + 1] - timeline.wordCounts[a],
                   timedBySteps};
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::vector<bool> voicedAbove(const std::vector<int>& levels, int threshold) {
    std::vector<bool> voiced(levels.size(), false);
    for (const SpeechLevels::Region& run :
         SpeechLevels::runs(levels, threshold, SpeechLevels::minimumRunFrames)) {
        std::fill(voiced.begin() + run.start, voiced.begin() + run.end, true);
    }
    return voiced;
}

platform::DispatchQueue& queue() {
    struct Queue {
        platform::DispatchQueue queue{"com.marlet.recognizer-repeat-shadow",
                                      platform::QualityOfService::utility};
    };
    return platform::Platform::current().shared<Queue>().queue;
}

} // namespace

// One malformed pair rejects the whole list, and the recording is then treated as a single step.
// The order of the pairs is not checked here; `Timeline` evens out values that go backwards.
std::optional<std::vector<Step>> parseSteps(const platform::Json* steps) {
    if (!steps || !steps->is_array() || steps->empty()) {
        return std::nullopt;
    }
    std::vector<Step> parsed;
    for (const auto& pair : *steps) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer() || pair[0].get<std::int64_t>() < 0 ||
            pair[1].get<std::int64_t>() < 0) {
            return std::nullopt;
        }
        parsed.push_back(Step{pair[0].get<std::int64_t>(), pair[1].get<std::int64_t>()});
    }
    return parsed;
}

// "Don't!" and "dont" share the key "dont"; a word without letters or digits gives an empty key.
std::string wordKey(std::string_view word) {
    std::u32string key;
    for (char32_t c : Text::codePoints(Text::lowercased(word))) {
        if (Text::isLetter(c) || Text::isNumber(c)) {
            key += c;
        }
    }
    return Text::toUtf8(key);
}

std::vector<bool> voicedFrames(const std::vector<int>& levels) {
    if (levels.empty()) {
        return {};
    }
    std::vector<int> sorted = levels;
    std::ranges::sort(sorted);
    return voicedAbove(levels, thresholdOf(sorted));
}

Report analyze(std::string_view text, const std::optional<std::vector<Step>>& steps,
               const std::vector<int>& levels) {
    const std::vector<std::string> words = wordsOf(text);
    const Runs runs = wordRuns(words);
    Report report{static_cast<std::int64_t>(words.size()), runs.longest, {}};
    // Returning here also keeps the percentile lookups below from indexing an empty list.
    if (runs.candidates.empty() || levels.empty()) {
        return report;
    }
    std::vector<int> sorted = levels;
    std::ranges::sort(sorted);
    const int floor = sorted[sorted.size() / 10];
    // The threshold comes from the whole recording, not from the span, so each run is judged
    // against the same noise.
    const std::vector<bool> voiced = voicedAbove(levels, thresholdOf(sorted));
    const Timeline timeline(steps, static_cast<std::int64_t>(levels.size()), report.words);
    for (const Run& candidate : runs.candidates) {
        report.stretches.push_back(measure(candidate, timeline, levels, voiced, floor, steps.has_value()));
    }
    return report;
}

std::vector<std::string> logReport(const Report& report) {
    const std::string prefix = "recognizer repeat (shadow): ";
    if (report.stretches.empty()) {
        return {prefix + "none longest=" + std::to_string(report.longestRun) +
                " words=" + std::to_string(report.words)};
    }
    std::vector<std::string> lines;
    for (const Stretch& s : report.stretches) {
        // Voice means at least 0.1 s of voiced sound for each word of the span: 20 words need 2000
        // ms.
        const bool voice =
            static_cast<double>(s.wordsInSpan) * 0.1 <= static_cast<double>(s.voicedMilliseconds) / 1000;
        lines.push_back(
            prefix + "n=" + std::to_string(s.count) + " span=" + std::to_string(s.spanMilliseconds) +
            " level=" + oneDecimal(s.levelDB) + " floor=" + oneDecimal(s.floorDB) +
            " voice=" + (voice ? "yes" : "no") + " voiced=" + std::to_string(s.voicedMilliseconds) +
            " words=" + std::to_string(s.wordsInSpan) + " timing=" + (s.timedBySteps ? "step" : "capture"));
    }
    return lines;
}

// The repeated word goes out through `Log::userText` in these lines; those of `logReport` carry
// only measurements.
std::vector<std::string> wordLines(const Report& report) {
    std::vector<std::string> lines;
    for (const Stretch& s : report.stretches) {
        lines.push_back("recognizer repeat (shadow): n=" + std::to_string(s.count) +
                        " word=" + Log::userText(s.word));
    }
    return lines;
}

void schedule(const std::string& rawText, const std::optional<std::vector<Step>>& steps,
              const std::optional<std::string>& wav) {
    if (!wav) {
        return;
    }
    // The lambda owns copies, since the caller's references may be gone when it runs.
    queue().asyncAfter(scheduleDelay, [rawText, steps, wav = *wav] { run(rawText, steps, wav); });
}

void run(const std::string& rawText, const std::optional<std::vector<Step>>& steps, const std::string& wav) {
    const auto levels = SpeechLevels::measureWAV(wav);
    if (!levels) {
        return;
    }
    const Report report = analyze(rawText, steps, *levels);
    for (const std::string& line : logReport(report)) {
        Log::write(line);
    }
    for (const std::string& line : wordLines(report)) {
        Log::userTextLazy([&line] { return line; });
    }
}

} // namespace marlet::RecognizerRepeatShadow
