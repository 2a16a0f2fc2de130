/*
 * Decides whether a recording qualifies for the Arabic and English repair and where to cut it.
 * plan checks the request, the first answer and the PCM against each other, then turns the
 * positions from cutPoints into neighbouring crops that share one copy of the samples. cutPoints
 * starts from every long enough pause inside the recording and drops cuts until no piece is too
 * short and their number is within the limit. scriptClass is the letter test behind the script
 * checks here and those on crop answers. Any failed check gives no plan.
 */
#include "platform/foundation/Text.hpp"
#include "recognition/WhisperCodeSwitching.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace marlet::WhisperCodeSwitching {
namespace {

constexpr std::size_t maximumFirstSegments = 512;
constexpr double durationTolerance = 0.05;

bool within(double value, double low, double high) {
    return value >= low && value <= high; // false for NaN
}

// 0, or a normal positive number not above 1.
bool isProbabilityFloor(double value) {
    return value == 0 || (std::isnormal(value) && value > 0 && value <= 1);
}

// One letter of each script is enough, and a missing text counts as not mixed.
bool isVisiblyMixed(const platform::Json& root) {
    bool arabic = false;
    bool latin = false;
    for (char32_t c : platform::Text::codePoints(platform::jsonString(root, "text").value_or(""))) {
        auto script = scriptClass(c);
        arabic = arabic || script == "ar";
        latin = latin || script == "en";
    }
    return arabic && latin;
}

// One entry that is not a number from 0 to 1 makes the whole table count as unusable. With a floor
// of 0.001, "ar" at 0.98 and "en" at 0.004 pass, while "en" at 0.0005 fails.
bool alternativesLikely(const platform::Json& root, double floor) {
    const auto* probabilities = platform::jsonObject(root, "language_probabilities");
    if (!probabilities) {
        return false;
    }
    for (const auto& [language, value] : probabilities->items()) {
        auto p = number(*probabilities, language);
        if (!p || !within(*p, 0, 1)) {
            return false;
        }
    }
    auto ar = number(*probabilities, "ar");
    auto en = number(*probabilities, "en");
    return ar && en && *ar >= floor && *en >= floor;
}

// Starts may repeat but not go back, and each segment must have a length above zero. Only starts
// are compared with each other, so a segment may overlap the next one.
bool segmentTimesFit(const platform::Json& segments, double pcmSeconds, double tolerance) {
    double previous = 0;
    for (const auto& segment : segments) {
        auto start = number(segment, "start");
        auto end = number(segment, "end");
        if (!start || !end || *start < 0 || *start < previous || *start >= *end ||
            *end > pcmSeconds + tolerance) {
            return false;
        }
        previous = *start;
    }
    return true;
}

// Joins two little-endian bytes per sample, so FF FF becomes -1. The division would drop an odd
// last byte, but plan has already refused such input.
std::vector<std::int16_t> samplesOf(std::string_view pcm) {
    std::vector<std::int16_t> samples(pcm.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(pcm[2 * i]) |
                                               (static_cast<unsigned char>(pcm[2 * i + 1]) << 8));
    }
    return samples;
}

// A possible border between crops. quietFrames is the length of its pause in samples and serves as
// its weight: cuts in shorter pauses are given up first.
struct Cut {
    std::int64_t sample;
    std::int64_t quietFrames; // 0 for the two ends
};

// Removes the lightest of the interior cuts `candidates` (the first among equals); false when none.
bool removeLightest(std::vector<Cut>& cuts, const std::vector<std::size_t>& candidates) {
    if (candidates.empty()) {
        return false;
    }
    auto lightest = std::ranges::min(candidates, {}, [&](std::size_t j) { return cuts[j].quietFrames; });
    cuts.erase(cuts.begin() + static_cast<long>(lightest));
    return true;
}

// Whether cut j can go: the two ends have to stay, and the piece that results from joining its
// neighbours must not exceed the maximum.
bool mergeable(const std::vector<Cut>& cuts, std::size_t j, std::int64_t maximumCrop) {
    return j > 0 && j + 1 < cuts.size() && cuts[j + 1].sample - cuts[j - 1].sample <= maximumCrop;
}

} // namespace

// Each test is written so that NaN fails it. A crop may not be shorter than the span of words that
// its answer must show, or no answer for it could pass.
bool Configuration::isValid() const {
    return isProbabilityFloor(minimumLanguageProbability) &&
           isProbabilityFloor(minimumGlobalAlternativeProbability) && timestampToleranceSeconds > 0 &&
           timestampToleranceSeconds <= 0.051 && within(minimumDominantScriptShare, 0.5, 1) &&
           minimumMeaningfulLetters >= 4 && std::isfinite(minimumSpanSeconds) && minimumSpanSeconds >= 0.7 &&
           maximumSegments >= 2 && maximumSegments <= 24 && within(maximumNoSpeechProbability, 0, 1) &&
           within(minimumWordProbability, 0, 1) && within(minimumMeanWordProbability, 0, 1) &&
           silenceAmplitude >= 0 && silenceAmplitude <= 32767 && within(minimumSilenceSeconds, 0.08, 2) &&
           std::isfinite(minimumCropSeconds) && minimumCropSeconds >= minimumSpanSeconds &&
           within(maximumCropSeconds, minimumCropSeconds, 30);
}

std::optional<std::string_view> scriptClass(char32_t c) {
    // The category is tested before the ranges, since these also hold digits, marks and signs: the
    // multiplication sign U+00D7 lies within 0xC0 to 0x2AF but is no letter.
    if (platform::Text::generalCategory(c) != platform::GeneralCategory::letter || c == 0x0640) {
        return std::nullopt;
    }
    auto in = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
    if (in(0x0600, 0x06FF) || in(0x0750, 0x077F) || in(0x0870, 0x08FF) || in(0xFB50, 0xFDFF) ||
        in(0xFE70, 0xFEFF) || in(0x10EC0, 0x10EFF)) {
        return "ar";
    }
    if (in(0x41, 0x5A) || in(0x61, 0x7A) || in(0xC0, 0x2AF) || in(0x1E00, 0x1EFF) || in(0xAB30, 0xAB6F)) {
        return "en";
    }
    return "other";
}

std::optional<std::vector<std::int64_t>> cutPoints(const std::vector<std::int16_t>& samples,
                                                   const Configuration& configuration) {
    const auto count = static_cast<std::int64_t>(samples.size());
    // The minimums are rounded up and the maximum down, so whole samples stay within the
    // configured seconds. The defaults give 2560, 24000 and 480000 samples.
    const auto minimumSilence =
        static_cast<std::int64_t>(std::ceil(configuration.minimumSilenceSeconds * sampleRate));
    const auto minimumCrop =
        static_cast<std::int64_t>(std::ceil(configuration.minimumCropSeconds * sampleRate));
    const auto maximumCrop =
        static_cast<std::int64_t>(std::floor(configuration.maximumCropSeconds * sampleRate));
    std::vector<Cut> cuts{{0, 0}};
    for (std::int64_t i = 0; i < count;) {
        // The value is widened to int before abs, so -32768 becomes 32768 and counts as loud under
        // any valid amplitude.
        if (std::abs(static_cast<int>(samples[static_cast<std::size_t>(i)])) >
            configuration.silenceAmplitude) {
            ++i;
            continue;
        }
        std::int64_t start = i;
        while (i < count && std::abs(static_cast<int>(samples[static_cast<std::size_t>(i)])) <=
                                configuration.silenceAmplitude) {
            ++i;
        }
        // Quiet that touches either end of the recording separates nothing and is passed over. A
        // pause from sample 40000 to 43200 gives a cut at 41600 with weight 3200.
        if (start > 0 && i < count && i - start >= minimumSilence) {
            cuts.push_back({start + (i - start) / 2, i - start});
        }
    }
    cuts.push_back({count, 0});
    auto pieceLength = [&](std::size_t k) { return cuts[k + 1].sample - cuts[k].sample; };
    for (;;) {
        if (cuts.size() < 3) {
            return std::nullopt;
        }
        // Finds the first piece that is too short. Each round removes one cut or gives up, so the
        // loop ends. From cuts at 0, 20000, 60000 and 100000, the first piece is below 24000, so
        // 20000 goes and pieces of 60000 and 40000 remain.
        std::size_t k = 0;
        while (k + 1 < cuts.size() && pieceLength(k) >= minimumCrop) {
            ++k;
        }
        if (k + 1 == cuts.size()) {
            break;
        }
        std::vector<std::size_t> candidates;
        // The short piece can join its left or its right neighbour. At either end of the recording
        // one of these is an outer border, which mergeable refuses.
        for (std::size_t j : {k, k + 1}) {
            if (mergeable(cuts, j, maximumCrop)) {
                candidates.push_back(j);
            }
        }
        if (!removeLightest(cuts, candidates)) {
            return std::nullopt;
        }
    }
    // There is one piece fewer than cuts, so 14 cuts make 13 pieces and one cut has to go at the
    // default of 12. Joining only lengthens pieces, so the minimum length reached above still
    // holds.
    while (static_cast<int>(cuts.size()) - 1 > configuration.maximumSegments) {
        std::vector<std::size_t> candidates;
        for (std::size_t j = 1; j + 1 < cuts.size(); ++j) {
            if (mergeable(cuts, j, maximumCrop)) {
                candidates.push_back(j);
            }
        }
        if (!removeLightest(cuts, candidates)) {
            return std::nullopt;
        }
    }
    std::vector<std::int64_t> positions;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        // The maximum needs this last check because a stretch without a usable pause can be too
        // long from the outset, and removing cuts cannot shorten it.
        if (k + 1 < cuts.size() && !(pieceLength(k) >= minimumCrop && pieceLength(k) <= maximumCrop)) {
            return std::nullopt;
        }
        positions.push_back(cuts[k].sample);
    }
    return positions.size() >= 3 ? std::optional(positions) : std::nullopt;
}

std::optional<Plan> plan(std::string_view firstAnswer, std::string_view pcm,
                         const std::optional<std::string>& requestedLanguage,
                         const Configuration& configuration) {
    // Goes on only when no language or "auto" was requested. The size checks come before the
    // samples are unpacked, which copies the whole recording.
    if ((requestedLanguage && *requestedLanguage != "auto") || !configuration.isValid() || pcm.empty() ||
        pcm.size() % 2 != 0 || pcm.size() > maximumPCMBytes) {
        return std::nullopt;
    }
    auto root = parseAnswer(firstAnswer);
    if (!root || root->empty() || platform::jsonString(*root, "task") != "transcribe") {
        return std::nullopt;
    }
    auto language = root->contains("language") ? normalizedLanguage((*root)["language"]) : std::nullopt;
    auto detected =
        root->contains("detected_language") ? normalizedLanguage((*root)["detected_language"]) : std::nullopt;
    if (!language || language != detected) {
        return std::nullopt;
    }
    // Either sign is enough: both scripts in the text, or both languages likely enough in the
    // answer's table.
    if (!isVisiblyMixed(*root) &&
        !alternativesLikely(*root, configuration.minimumGlobalAlternativeProbability)) {
        return std::nullopt;
    }
    const double pcmSeconds = static_cast<double>(pcm.size() / 2) / sampleRate;
    auto duration = number(*root, "duration");
    // Ties the answer to this recording: their lengths may differ by 0.05 s, which is 800 samples.
    if (!duration || std::abs(*duration - pcmSeconds) > durationTolerance) {
        return std::nullopt;
    }
    const auto* segments = platform::jsonArray(*root, "segments");
    if (!segments || segments->empty() || segments->size() > maximumFirstSegments ||
        !std::ranges::all_of(*segments, [](const auto& s) { return s.is_object(); }) ||
        !separatorRuleHolds(*root) ||
        !segmentTimesFit(*segments, pcmSeconds, configuration.timestampToleranceSeconds)) {
        return std::nullopt;
    }
    auto samples = samplesOf(pcm);
    if (std::ranges::all_of(samples, [](std::int16_t s) { return s == 0; })) {
        return std::nullopt;
    }
    auto cuts = cutPoints(samples, configuration);
    if (!cuts) {
        return std::nullopt;
    }
    // Copies the answer's bytes, since firstAnswer is only a view and the plan may outlive what it
    // points to.
    Plan planned{{}, std::string(firstAnswer), *root, *segments, configuration};
    // The crops share this one copy, and cropWAV later compares the PCM it is given with it.
    auto source = std::make_shared<const std::string>(pcm);
    // Each cut ends one crop and starts the next, so no sample is lost or doubled: 0, 60000 and
    // 100000 give [0, 60000) and [60000, 100000).
    for (std::size_t i = 0; i + 1 < cuts->size(); ++i) {
        planned.crops.push_back({static_cast<int>(i), (*cuts)[i], (*cuts)[i + 1], source});
    }
    return planned;
}

} // namespace marlet::WhisperCodeSwitching
