/*
 * Finds short stretches that repeat one sound, such as a chime, and marks them. `keepShortAudio`
 * must store a slot's samples before `chimeCheck` can do anything for it. The check compares a
 * slot whose text is filler with the other kept filler slots, scoring each pair by normalised
 * correlation. A match sets a flag and a score on both records; no slot or text is removed here.
 */
#include "meetings/live/MeetingLiveGate.hpp"

#include "dictation/SpeechWords.hpp"
#include "meetings/live/MeetingLive.hpp"
#include "meetings/live/MeetingLiveCorrelation.hpp"
#include "platform/foundation/Defaults.hpp"
#include "recognition/WhisperText.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace marlet {

bool MeetingLiveGate::dropsChime() {
    return platform::Defaults::standard().boolValue(dropsChimeKey).value_or(true);
}

// Reads little-endian 16-bit pairs and scales them to -1 up to just below 1: bytes 00 40 give
// 16384, so 0.5. The unsigned casts stop a negative char from spilling its sign into the other
// byte. An odd last byte is ignored.
std::vector<double> MeetingLive::samples(std::string_view pcm) {
    std::vector<double> result(pcm.size() / 2);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[2 * i]) |
                                                     (static_cast<std::uint8_t>(pcm[2 * i + 1]) << 8));
        result[i] = static_cast<double>(value) / 32768.0;
    }
    return result;
}

bool MeetingLive::isFillerText(const std::optional<std::string>& text) {
    const std::string value = text.value_or("");
    return isWhisperHallucination(value) || SpeechWords::isHesitationOnly(value);
}

// Slides the shorter sound over the longer and returns the best match from 0 to about 1. The sign
// is dropped, so an inverted copy matches too.
double MeetingLive::repeatScore(std::span<const double> a, std::span<const double> b) {
    const auto source = a.size() < b.size() ? a : b;
    const auto signal = a.size() < b.size() ? b : a;
    if (source.empty()) {
        return 0;
    }
    const double mean =
        std::accumulate(source.begin(), source.end(), 0.0) / static_cast<double>(source.size());
    std::vector<double> centred(source.size());
    std::ranges::transform(source, centred.begin(), [mean](double x) { return x - mean; });
    double peak = 0;
    for (const double x : centred) {
        peak = std::max(peak, std::abs(x));
    }
    // An all-zero source has no peak to trim by and no energy to divide by.
    if (peak == 0) {
        return 0;
    }
    const auto loud = [&](double x) { return std::abs(x) > MeetingLiveGate::trimShare * peak; };
    const auto first = std::ranges::find_if(centred, loud);
    // `base()` points one past the last loud sample, so the range keeps it. Quiet samples between
    // the two edges stay: with a peak of 0.5 only the ends at or below 0.05 go.
    const auto last = std::ranges::find_if(centred.rbegin(), centred.rend(), loud).base();
    const std::vector<double> pattern(first, last);
    const std::size_t m = pattern.size();
    if (m < MeetingLiveGate::minimumTemplate || signal.size() < m) {
        return 0;
    }
    const double patternEnergy = std::inner_product(pattern.begin(), pattern.end(), pattern.begin(), 0.0);
    const auto products = MeetingLiveCorrelation::slidingProducts(pattern, signal);
    double window = std::inner_product(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(m),
                                       signal.begin(), 0.0);
    const auto scoreOf = [&](double c) {
        // The running subtraction can round to zero or slightly below, so the energy gets a floor
        // before the root.
        const double denominator = std::sqrt(patternEnergy) * std::sqrt(std::max(window, 1e-12));
        return denominator > 0 ? std::abs(c) / denominator : 0.0;
    };
    double best = 0;
    std::size_t bestLag = 0;
    for (std::size_t k = 0; k < products.size(); ++k) {
        if (k > 0) {
            // Moves the window energy along by one sample instead of summing it anew: with m = 3
            // and k = 1, signal[3] enters and signal[0] leaves.
            window += signal[k + m - 1] * signal[k + m - 1] - signal[k - 1] * signal[k - 1];
        }
        if (const double score = scoreOf(products[k]); score > best) {
            best = score;
            bestLag = k;
        }
    }
    // The transform rounds a little differently from the plain sums: the winning lag is summed
    // again so the score is the plain one.
    const auto winner = signal.subspan(bestLag, m);
    // `scoreOf` reads `window` by reference, and after the loop it holds the energy of the last
    // lag, not the winning one.
    window = std::inner_product(winner.begin(), winner.end(), winner.begin(), 0.0);
    return scoreOf(std::inner_product(pattern.begin(), pattern.end(), winner.begin(), 0.0));
}

void MeetingLive::keepShortAudio(Track& track, std::size_t index, std::string_view pcm) {
    const auto& slot = track.slots[index];
    if (slot.end - slot.start <= MeetingLiveGate::shortSeconds) {
        track.shortAudio[index] = samples(pcm);
    }
}

void MeetingLive::chimeCheck(Track& track, std::size_t index) {
    const auto mine = track.shortAudio.find(index);
    if (mine == track.shortAudio.end()) {
        return;
    }
    // Real words cannot be a chime, so the samples are let go and later checks no longer meet this
    // slot.
    if (!isFillerText(track.texts[index])) {
        track.shortAudio.erase(mine);
        return;
    }
    for (const auto& [other, audio] : track.shortAudio) {
        if (other == index || !isFillerText(track.texts[other])) {
            continue;
        }
        const double score = repeatScore(mine->second, audio);
        if (score < MeetingLiveGate::repeatThreshold) {
            continue;
        }
        for (const auto which : {index, other}) {
            auto& record = track.records[which];
            // The first match keeps its score: if A met B at 0.97 and C then meets A at 0.99, A
            // stays at 0.97 and C gets 0.99.
            if (!record.droppedAsRepeat) {
                record.droppedAsRepeat = true;
                record.repeatScore = score;
            }
        }
    }
}

} // namespace marlet
