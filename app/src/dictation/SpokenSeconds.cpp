/*
 * Estimates how many seconds of a recording were spoken. Timed words are the first choice, then
 * timed segments, and with neither the audio's own level measurement or the full duration. Each
 * segment is read into one shared collection of intervals, and the chosen list is then merged into
 * a single length.
 */
#include "dictation/SpokenSeconds.hpp"

#include "audio/SpeechLevels.hpp"
#include "dictation/SpeechWords.hpp"
#include "platform/foundation/Json.hpp"

#include <algorithm>
#include <ranges>
#include <utility>
#include <vector>

namespace marlet {
namespace {

using platform::Json;
using Interval = std::pair<double, double>;

// A segment whose speech is this likely to be absent is left out, words and all.
constexpr double noSpeechLimit = 0.6;

// The flags record that the answer carried usable times even if nothing was kept, which separates
// "no speech" from "unknown".
struct Intervals {
    std::vector<Interval> words;
    std::vector<Interval> segments;
    bool timedWords = false;
    bool positiveSegment = false;
};

std::optional<Interval> timed(const Json& item) {
    auto start = platform::jsonDouble(item, "start");
    auto end = platform::jsonDouble(item, "end");
    if (!start || !end) {
        return std::nullopt;
    }
    return Interval{*start, *end};
}

// One entry that is not an object makes the whole array unusable; an empty array is accepted.
const Json* objectArray(const Json& object, std::string_view key) {
    const Json* array = platform::jsonArray(object, key);
    if (!array || !std::ranges::all_of(*array, [](const Json& item) { return item.is_object(); })) {
        return nullptr;
    }
    return array;
}

void readWords(const Json& segment, Intervals& found) {
    const Json* words = objectArray(segment, "words");
    if (!words) {
        return;
    }
    for (const Json& word : *words) {
        auto text = platform::jsonString(word, "word");
        auto at = timed(word);
        if (!text || !at || at->first >= at->second) {
            continue;
        }
        // Set before the filler test, so an answer whose timed words are all fillers counts as 0
        // seconds instead of falling back to segments.
        found.timedWords = true;
        if (!SpeechWords::stripped(*text).empty() && !SpeechWords::isFiller(*text)) {
            found.words.push_back(*at);
        }
    }
}

void readSegment(const Json& segment, const SegmentText& text, Intervals& found) {
    const auto at = timed(segment);
    const bool positive = at && at->first < at->second;
    // Noted before the segment can be left out, so that a rejected segment still shows the answer
    // had times.
    found.positiveSegment = found.positiveSegment || positive;
    // A missing value counts as 0 and keeps the segment.
    if (platform::jsonDouble(segment, "no_speech_prob").value_or(0) > noSpeechLimit) {
        return;
    }
    const std::string cleaned = text.clean(platform::jsonString(segment, "text").value_or(""));
    if (positive && !cleaned.empty() && !text.isHallucination(cleaned)) {
        const auto runs = SpeechWords::letterRuns(cleaned);
        // Text without letters, such as "42", is kept; text with letters needs at least one word
        // that is not a filler.
        if (runs.empty() || SpeechWords::hasRealWord(runs)) {
            found.segments.push_back(*at);
        }
    }
    // Reached even when the segment's own text was rejected, since words are judged separately.
    readWords(segment, found);
}

// The length the intervals cover within [0, duration], with the pauses between them counted.
double covered(std::vector<Interval> intervals, double duration) {
    for (auto& [start, end] : intervals) {
        start = std::clamp(start, 0.0, duration);
        end = std::clamp(end, 0.0, duration);
    }
    // An interval wholly outside the recording was clamped to zero length and goes here, along
    // with reversed ones.
    std::erase_if(intervals, [](const Interval& at) { return at.second <= at.first; });
    if (intervals.empty()) {
        return 0;
    }
    std::ranges::sort(intervals, {}, &Interval::first);
    double total = intervals.front().second - intervals.front().first;
    double reached = intervals.front().second;
    // Needs the sort by start. For 1–3, 2–4 and 6–7 the total starts at 2, gains 1 for the
    // overlap's new part, then 1 plus whatever is counted of the 2-second pause.
    for (const auto& [start, end] : intervals | std::views::drop(1)) {
        if (start > reached) {
            total += SpeechLevels::countedPauseSeconds(start - reached) + (end - start);
            reached = end;
        } else {
            // An interval inside one already covered ends before the reached point and must add 0,
            // not a negative length.
            total += std::max(end - reached, 0.0);
            reached = std::max(reached, end);
        }
    }
    return std::clamp(total, 0.0, duration);
}

// When the level measurement is not available, the whole duration is taken as spoken.
double fromAudio(const std::optional<std::string>& audio, double duration) {
    if (!audio) {
        return duration;
    }
    const auto voiced = SpeechLevels::speechSeconds(*audio);
    return voiced ? std::clamp(*voiced, 0.0, duration) : duration;
}

} // namespace

double spokenSeconds(const std::optional<std::string>& answer, const std::optional<std::string>& audio,
                     double duration, const SegmentText& text) {
    // Written as a negation so that NaN also gives 0.
    if (!(duration > 0)) {
        return 0;
    }
    // A missing answer is turned into a parse error, so both take the same path to the audio.
    auto json = answer ? platform::parseJson(*answer) : std::unexpected(platform::JsonError{});
    const Json* segments = json && json->is_object() ? objectArray(*json, "segments") : nullptr;
    if (!segments) {
        return fromAudio(audio, duration);
    }
    Intervals found;
    for (const Json& segment : *segments) {
        readSegment(segment, text, found);
    }
    // A single timed word anywhere switches the whole answer to words, and segments without timed
    // words then add nothing.
    const auto& chosen = found.timedWords ? found.words : found.segments;
    if (chosen.empty()) {
        return found.timedWords || found.positiveSegment ? 0 : fromAudio(audio, duration);
    }
    return covered(chosen, duration);
}

} // namespace marlet
