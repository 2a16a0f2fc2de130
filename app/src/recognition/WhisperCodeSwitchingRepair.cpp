/*
 * Merges the crops' answers into the first answer's JSON, or returns the first answer unchanged
 * when the evidence does not justify it. repair parses the crop answers, turns the first answer
 * into timed intervals, and compares the two crop by crop for a wrong language or missed speech.
 * Before anything is replaced, the Latin tokens of mixed segments must be found again in the crop
 * answers. The output is then built in crop order, with each crop supplying either the first
 * answer's segments or its own. Crops, evidence and findings share one index throughout.
 */
#include "platform/foundation/Text.hpp"
#include "recognition/WhisperCodeSwitching.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::WhisperCodeSwitching {
namespace {

using platform::Json;
using platform::Text;

// Code points without a class, for which scriptClass gives nothing, are left out, so an empty set
// means the text has no letters to judge.
std::set<std::string_view> letterClasses(std::string_view text) {
    std::set<std::string_view> classes;
    for (char32_t c : Text::codePoints(text)) {
        if (auto script = scriptClass(c)) {
            classes.insert(*script);
        }
    }
    return classes;
}

int lettersOf(std::string_view text, std::string_view language) {
    int count = 0;
    for (char32_t c : Text::codePoints(text)) {
        count += scriptClass(c) == language ? 1 : 0;
    }
    return count;
}

// The crops and the first answer's timing, with the time relations between them.
struct Timeline {
    const Plan& plan;

    std::size_t size() const { return plan.crops.size(); }
    double start(std::size_t k) const { return plan.crops[k].startSeconds(); }
    double end(std::size_t k) const { return plan.crops[k].endSeconds(); }
    // Takes the end of the last crop as the end of the timeline, so the plan needs at least one
    // crop and the crops must be in time order.
    double total() const { return static_cast<double>(plan.crops.back().endSample) / sampleRate; }

    bool in(double a, double b, std::size_t k) const {
        // A span with length must share time with the crop; touching its edge is not enough. With
        // crops 0-4 and 4-9, the span 3.5-4 belongs only to the first.
        if (a != b) {
            return a < end(k) && start(k) < b;
        }
        const auto& crop = plan.crops[k];
        // An instant on a shared edge belongs to the later crop. At the very end there is no later
        // crop, so the last one also takes its own end point; samples are two bytes, hence the
        // doubling.
        const bool endsSource =
            crop.sourcePCM && static_cast<std::size_t>(crop.endSample) * 2 == crop.sourcePCM->size();
        return (start(k) <= a && a < end(k)) || (a == end(k) && endsSource);
    }
    // Unlike in, this puts an instant lying exactly on a crop's edge in no crop: with crops 0-4
    // and 4-9, a segment from 4 to 4 overlaps neither.
    bool overlaps(double s, double e, std::size_t k) const { return s < end(k) && e > start(k); }
    bool inside(double s, double e, std::size_t k) const { return start(k) <= s && e <= end(k); }
};

// The first answer's lettered text as timed intervals, and the indices of crops where its timing
// or words do not add up. repair draws no finding from a crop in unsafe.
struct FirstPass {
    std::vector<LexicalInterval> intervals;
    std::set<std::size_t> unsafe;
};

void markUnsafe(const Timeline& timeline, double a, double b, std::set<std::size_t>& unsafe) {
    for (std::size_t k = 0; k < timeline.size(); ++k) {
        if (timeline.in(a, b, k)) {
            unsafe.insert(k);
        }
    }
}

void markWordsUnsafe(const Timeline& timeline, const Json& words, std::set<std::size_t>& unsafe) {
    const double total = timeline.total();
    for (const auto& word : words) {
        auto ws = number(word, "start");
        auto we = number(word, "end");
        if (ws && we) {
            // Broken times may be reversed or out of range, so they are ordered and clamped first:
            // with a total of 9, a word from 9.5 to 8.7 marks the crops touching 8.7-9.
            markUnsafe(timeline, std::clamp(std::min(*ws, *we), 0.0, total),
                       std::clamp(std::max(*ws, *we), 0.0, total), unsafe);
        }
    }
}

// The intervals of one first-answer segment that has words; none when the segment fails.
std::optional<std::vector<LexicalInterval>> segmentWords(const Timeline& timeline, const Json& words,
                                                         const std::string& text, int index,
                                                         std::set<std::size_t>& unsafe) {
    std::vector<LexicalInterval> pending;
    std::string wordText;
    double previousEnd = 0;
    bool first = true;
    for (const auto& word : words) {
        auto piece = platform::jsonString(word, "word");
        auto ws = number(word, "start");
        auto we = number(word, "end");
        if (!piece || !ws || !we) {
            return std::nullopt;
        }
        // Mistimed words are added too, since the check after the loop compares the full spelling.
        wordText += *piece;
        // Words must run forward within the timeline, with one sample of slack for rounding. A
        // word that breaks this marks its crops but does not fail the segment, and previousEnd
        // stays at the last well-timed word.
        if (0 <= *ws && *ws <= *we && *we <= timeline.total() && (first || previousEnd <= *ws + oneSample)) {
            previousEnd = *we;
            first = false;
            // A word of punctuation or digits alone moves previousEnd forward but gives no
            // interval.
            if (!letterClasses(*piece).empty()) {
                pending.push_back({*ws, *we, *piece, index, true});
            }
        } else {
            markUnsafe(timeline, std::clamp(std::min(*ws, *we), 0.0, timeline.total()),
                       std::clamp(std::max(*ws, *we), 0.0, timeline.total()), unsafe);
        }
    }
    // Words that do not spell the segment's text make the whole segment fail. Marks already put in
    // unsafe stay.
    if (withoutWhitespace(wordText) != withoutWhitespace(text)) {
        return std::nullopt;
    }
    return pending;
}

FirstPass firstPass(const Timeline& timeline) {
    FirstPass pass;
    for (std::size_t i = 0; i < timeline.plan.segments.size(); ++i) {
        const Json& segment = timeline.plan.segments[i];
        const std::string text = platform::jsonString(segment, "text").value_or("");
        const double s = number(segment, "start").value_or(0);
        const double e = number(segment, "end").value_or(0);
        if (letterClasses(text).empty()) {
            continue;
        }
        const auto* words = platform::jsonArray(segment, "words");
        // A "words" entry that is present but not an array of objects marks the crops. An absent
        // or empty one is accepted below as a single interval for the whole segment.
        if (segment.contains("words") &&
            (!words || !std::ranges::all_of(*words, [](const auto& w) { return w.is_object(); }))) {
            markUnsafe(timeline, s, e, pass.unsafe);
            continue;
        }
        if (!words || words->empty()) {
            // isWord is false here because the times cover the whole segment. Such an interval
            // rules out the missed speech check in its crops and cannot lower a token demand.
            pass.intervals.push_back({s, e, text, static_cast<int>(i), false});
            continue;
        }
        auto found = segmentWords(timeline, *words, text, static_cast<int>(i), pass.unsafe);
        if (found) {
            pass.intervals.insert(pass.intervals.end(), found->begin(), found->end());
        } else {
            markUnsafe(timeline, s, e, pass.unsafe);
            // The words' own times may reach beyond the segment's, so the crops they touch are
            // marked as well.
            markWordsUnsafe(timeline, *words, pass.unsafe);
        }
    }
    return pass;
}

struct CropFinding {
    bool isSwitch = false;
    bool missedSpeech = false;
};

// Looks for a run of crop intervals lying wholly before or after all first-answer text, with
// enough letters and length. If 6 letters and 1 s were required, 5.0-5.4 with 4 letters would not
// do, but a following 5.5-6.1 with 4 more gives 8 letters over 1.1 s and returns true.
bool findsMissedSpeech(const std::vector<LexicalInterval>& firsts, const Evidence& evidence,
                       const Configuration& configuration) {
    const double tol = configuration.timestampToleranceSeconds;
    double m0 = 0;
    double m1 = 0;
    if (!firsts.empty()) {
        m0 = std::ranges::min(firsts, {}, &LexicalInterval::start).start;
        m1 = std::ranges::max(firsts, {}, &LexicalInterval::end).end;
    }
    int letters = 0;
    bool inRun = false;
    double runStart = 0;
    for (const auto& interval : evidence.lexicalIntervals) {
        // An interval that comes within the tolerance of the first answer's span ends the run.
        // With no first-answer text, every interval counts as missed.
        if (!(firsts.empty() || interval.end < m0 - tol || interval.start > m1 + tol)) {
            letters = 0;
            inRun = false;
            continue;
        }
        if (!inRun) {
            runStart = interval.start;
            inRun = true;
        }
        letters += lettersOf(interval.text, evidence.language);
        if (letters >= configuration.minimumMeaningfulLetters &&
            interval.end - runStart >= configuration.minimumSpanSeconds) {
            return true;
        }
    }
    return false;
}

std::optional<CropFinding> findIn(const Timeline& timeline, std::size_t k, const FirstPass& pass,
                                  const Evidence& evidence, const Configuration& configuration) {
    std::vector<LexicalInterval> firsts;
    bool crossed = false;
    std::string innerText;
    for (const auto& interval : pass.intervals) {
        if (!timeline.in(interval.start, interval.end, k)) {
            continue;
        }
        firsts.push_back(interval);
        if (timeline.inside(interval.start, interval.end, k)) {
            innerText += interval.text;
        } else {
            // Text that reaches over the crop's edge cannot be assigned to this crop alone, so it
            // stays out of innerText and stops the missed speech check.
            crossed = true;
        }
    }
    auto classes = letterClasses(innerText);
    // With letters beyond Arabic and Latin the crop gives no finding at all.
    if (classes.contains("other")) {
        return std::nullopt;
    }
    const std::string_view other = evidence.language == "ar" ? "en" : "ar";
    CropFinding finding;
    // A switch means the first answer wrote this crop purely in the other language: if the crop is
    // heard as "ar" and the inner text is "meeting", that is 7 "en" letters and one class. Text in
    // both scripts is no switch.
    finding.isSwitch =
        lettersOf(innerText, other) >= configuration.minimumMeaningfulLetters && classes.size() == 1;
    // all_of holds for an empty list, so a crop without first-answer text is still checked for
    // missed speech.
    if (!crossed && std::ranges::all_of(firsts, [](const auto& f) { return f.isWord && f.start != f.end; })) {
        finding.missedSpeech = findsMissedSpeech(firsts, evidence, configuration);
    }
    return finding;
}

// A number of copies of one token that the crops from lower to upper, both included, must supply
// together.
struct Demand {
    std::size_t lower;
    std::size_t upper;
    int count;
};

// Whether the crops' answers hold every Latin token the mixed first-pass segments need.
bool latinTokensSupplied(const Timeline& timeline, const FirstPass& pass,
                         const std::vector<Evidence>& evidence, const std::vector<CropFinding>& findings) {
    std::map<std::string, std::vector<Demand>> demands;
    for (std::size_t i = 0; i < timeline.plan.segments.size(); ++i) {
        const Json& segment = timeline.plan.segments[i];
        const std::string text = platform::jsonString(segment, "text").value_or("");
        auto classes = letterClasses(text);
        if (!classes.contains("ar") || !classes.contains("en")) {
            continue;
        }
        const double s = number(segment, "start").value_or(0);
        const double e = number(segment, "end").value_or(0);
        std::optional<std::size_t> lower;
        std::size_t upper = 0;
        for (std::size_t k = 0; k < timeline.size(); ++k) {
            if (timeline.overlaps(s, e, k)) {
                lower = lower.value_or(k);
                upper = k;
            }
        }
        if (!lower) {
            // A segment that overlaps no crop makes no demand.
            continue;
        }
        auto bag = latinTokens(text);
        auto protectedOnes = protectedTokens(text);
        for (const auto& interval : pass.intervals) {
            bool inSwitch = false;
            for (std::size_t k = 0; k < timeline.size(); ++k) {
                inSwitch =
                    inSwitch || (findings[k].isSwitch && timeline.inside(interval.start, interval.end, k));
            }
            if (interval.originalSegmentIndex != static_cast<int>(i) || !interval.isWord || !inSwitch) {
                continue;
            }
            for (const auto& [token, count] : latinTokens(interval.text)) {
                // Latin words inside a switched crop are taken as misheard, so they are not
                // demanded back, unless the token is protected. If "call" occurs twice and one is
                // in such a crop, one remains demanded.
                if (!protectedOnes.contains(token) && bag.contains(token)) {
                    bag[token] = std::max(bag[token] - count, 0);
                }
            }
        }
        for (const auto& [token, count] : bag) {
            if (count > 0) {
                demands[token].push_back({*lower, upper, count});
            }
        }
    }
    std::vector<std::map<std::string, int>> supply;
    for (const auto& found : evidence) {
        std::string joined;
        for (const auto& segment : found.segments) {
            joined += platform::jsonString(segment, "text").value_or("");
        }
        supply.push_back(latinTokens(joined));
    }
    for (auto& [token, list] : demands) {
        // Demands that end earliest are served first. With one copy each in crops 0 and 1, a
        // demand on 0-0 and one on 0-1 both succeed in this order; the other way round, 0-1 would
        // use up crop 0 and leave 0-0 empty.
        std::ranges::sort(list, [](const Demand& a, const Demand& b) {
            return a.upper != b.upper ? a.upper < b.upper : a.lower > b.lower;
        });
        for (auto demand : list) {
            for (std::size_t k = demand.lower; k <= demand.upper && demand.count > 0; ++k) {
                // Supply is used up as it is taken, so one copy in a crop cannot meet two demands.
                // A token the crop lacks starts at 0.
                int& available = supply[k][token];
                int taken = std::min(available, demand.count);
                available -= taken;
                demand.count -= taken;
            }
            if (demand.count > 0) {
                return false;
            }
        }
    }
    return true;
}

Json cropObject(const Crop& crop, const Evidence& evidence) {
    return {{"language", evidence.language},
            {"detected_language_probability", evidence.probability},
            {"crop_start", crop.startSeconds()},
            {"crop_end", crop.endSeconds()}};
}

// The first answer's segments stay only if each lies inside the crop, is purely in the language
// detected there, and has a no-speech probability within the limit; a missing probability fails. A
// crop with no covering segments is never kept.
bool keepsFirstPass(const Timeline& timeline, std::size_t k, const std::vector<std::size_t>& covering,
                    const Evidence& evidence, const Configuration& configuration) {
    if (covering.empty()) {
        return false;
    }
    const double tol = configuration.timestampToleranceSeconds;
    for (std::size_t i : covering) {
        const Json& segment = timeline.plan.segments[i];
        auto classes = letterClasses(platform::jsonString(segment, "text").value_or(""));
        auto noSpeech = number(segment, "no_speech_prob");
        if (!timeline.inside(number(segment, "start").value_or(0), number(segment, "end").value_or(0), k) ||
            classes.size() != 1 || *classes.begin() != evidence.language || !noSpeech || *noSpeech < 0 ||
            *noSpeech > configuration.maximumNoSpeechProbability) {
            return false;
        }
    }
    // Each crop interval must also fit into one covering segment. With a tolerance of 0.2, a
    // segment 2.0-4.0 admits 1.9-4.1 but not 3.5-4.6, which would be speech the first answer
    // lacks.
    return std::ranges::all_of(evidence.lexicalIntervals, [&](const LexicalInterval& interval) {
        return std::ranges::any_of(covering, [&](std::size_t i) {
            const Json& segment = timeline.plan.segments[i];
            return interval.start >= number(segment, "start").value_or(0) - tol &&
                   interval.end <= number(segment, "end").value_or(0) + tol;
        });
    });
}

std::set<long long> idsInUse(const Json& segments) {
    std::set<long long> used;
    for (const auto& segment : segments) {
        auto id = number(segment, "id");
        // The upper bound is 2 to the 63rd, the first double too large for long long; converting
        // it or anything above would be undefined.
        if (id && *id >= 0 && *id < 9223372036854775808.0) {
            used.insert(static_cast<long long>(*id));
        }
    }
    return used;
}

} // namespace

std::string repair(std::string_view firstAnswer, const Plan& plan,
                   const std::vector<std::string>& cropAnswers) {
    const std::string unchanged(firstAnswer);
    // The plan's times and segments hold only for the answer it was made from, and the crop
    // answers are matched to crops by position.
    if (firstAnswer != plan.original || cropAnswers.size() != plan.crops.size()) {
        return unchanged;
    }
    std::vector<Evidence> evidence;
    for (std::size_t k = 0; k < plan.crops.size(); ++k) {
        auto found = parseVerboseJSON(cropAnswers[k], plan.crops[k], plan.configuration);
        if (!found) {
            // One crop answer that fails to parse gives up the whole repair, so no partly repaired
            // answer can result.
            return unchanged;
        }
        evidence.push_back(std::move(*found));
    }
    const Timeline timeline{plan};
    const FirstPass pass = firstPass(timeline);
    std::vector<CropFinding> findings(plan.crops.size());
    std::set<std::string> languages;
    bool reason = false;
    for (std::size_t k = 0; k < plan.crops.size(); ++k) {
        languages.insert(evidence[k].language);
        if (pass.unsafe.contains(k)) {
            // The crop keeps its default finding, so it counts as no switch and its Latin words
            // stay demanded in full.
            continue;
        }
        if (auto finding = findIn(timeline, k, pass, evidence[k], plan.configuration)) {
            findings[k] = *finding;
            reason = reason || finding->isSwitch || finding->missedSpeech;
        }
    }
    // Both languages must have been detected across the crops, and at least one crop must give a
    // reason; otherwise there is nothing to repair.
    if (languages != std::set<std::string>{"ar", "en"} || !reason ||
        !latinTokensSupplied(timeline, pass, evidence, findings)) {
        return unchanged;
    }
    std::set<long long> used = idsInUse(plan.segments);
    long long nextId = 0;
    Json segments = Json::array();
    Json crops = Json::array();
    std::vector<std::size_t> kept;
    bool replaced = false;
    for (std::size_t k = 0; k < plan.crops.size(); ++k) {
        std::vector<std::size_t> covering;
        for (std::size_t i = 0; i < plan.segments.size(); ++i) {
            if (timeline.overlaps(number(plan.segments[i], "start").value_or(0),
                                  number(plan.segments[i], "end").value_or(0), k)) {
                covering.push_back(i);
            }
        }
        const Json crop = cropObject(plan.crops[k], evidence[k]);
        crops.push_back(crop);
        if (keepsFirstPass(timeline, k, covering, evidence[k], plan.configuration)) {
            for (std::size_t i : covering) {
                segments.push_back(plan.segments[i]);
                kept.push_back(i);
            }
            continue;
        }
        // Set even if the crop's answer has no segments, in which case the crop's stretch simply
        // ends up without text.
        replaced = true;
        for (Json segment : evidence[k].segments) {
            // New ids avoid all of the first answer's, including those of segments being dropped.
            // If 0, 1 and 3 are in use, new segments get 2, 4 and 5.
            while (used.contains(nextId)) {
                ++nextId;
            }
            used.insert(nextId);
            segment["id"] = nextId;
            segment["marlet_code_switching"] = crop;
            segments.push_back(std::move(segment));
        }
    }
    // Having replaced nothing is not enough: a segment that overlaps no crop would be missing from
    // kept. Only the full sequence 0, 1, 2 and so on allows the original string to be returned.
    bool allKept = kept.size() == plan.segments.size();
    for (std::size_t i = 0; allKept && i < kept.size(); ++i) {
        allKept = kept[i] == i;
    }
    if (!replaced && allKept) {
        return unchanged;
    }
    // Starting from a copy of the first answer keeps its other top-level fields.
    Json root = plan.root;
    std::string text;
    // Must run before segments is moved into root. The texts are joined without a separator, so
    // spacing comes from the segments themselves.
    for (const auto& segment : segments) {
        text += platform::jsonString(segment, "text").value_or("");
    }
    root["segments"] = std::move(segments);
    root["text"] = text;
    root["marlet_code_switching_languages"] = Json::array({"ar", "en"});
    root["marlet_code_switching_crops"] = std::move(crops);
    return platform::dumpJson(root);
}

} // namespace marlet::WhisperCodeSwitching
