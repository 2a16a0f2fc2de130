/*
 * Splits a recording into stretches of one voice each and labels them by speaker. A first pass
 * measures the band amplitudes of every whole frame and grows an open stretch until a long pause
 * or a different chord closes it. A second pass compares each finished stretch with the speakers
 * found so far and joins the most similar one or starts a new one. Voices are kept as sums of unit
 * vectors in both passes, so neither loud frames nor long stretches outweigh the rest.
 */
#include "VoiceRegions.hpp"

#include "tone/ToneSpeech.hpp"
#include "tone/ToneVoice.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

namespace marlet::standins::voicesplitter {

namespace {

using tone::ToneSpeech;
using tone::ToneVoice;
using Vector = std::vector<double>;

// A frame louder than this holds speech; a band stronger than this holds a voice's tone.
constexpr double speechLevel = 0.01;
constexpr double bandLevel = 0.01;
// Silence longer than this ends a stretch.
constexpr double longestPause = 1.0;

// Both vectors must have the same length. All zeros on either side gives 0, not a division by
// zero. Chords of voices 1 and 3 at equal strength share one band of three and give 1/3.
double cosine(const Vector& a, const Vector& b) {
    double dot = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? dot / std::sqrt(aa * bb) : 0;
}

bool isVoiced(const Vector& v) {
    for (double x : v) {
        if (x > 0) {
            return true;
        }
    }
    return false;
}

// A vector of zeros stays zero, so a frame without a measurable chord adds nothing to a sum.
Vector unit(Vector v) {
    double length = 0;
    for (double x : v) {
        length += x * x;
    }
    length = std::sqrt(length);
    for (double& x : v) {
        x = length > 0 ? x / length : 0;
    }
    return v;
}

void add(Vector& sum, const Vector& v) {
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] += v[i];
    }
}

// The amplitude of each band in one frame; none for a frame without speech.
class BandMeter {
public:
    // The tables are computed once for the frame length and rate, and every measure call then
    // reads exactly `frame` samples from its pointer.
    explicit BandMeter(std::size_t frame, int sampleRate) : frame_(frame) {
        for (double band : ToneVoice::bands) {
            const double step = 2 * std::numbers::pi * band / sampleRate;
            std::vector<double> cos(frame), sin(frame);
            for (std::size_t n = 0; n < frame; ++n) {
                cos[n] = std::cos(step * static_cast<double>(n));
                sin[n] = std::sin(step * static_cast<double>(n));
            }
            cos_.push_back(std::move(cos));
            sin_.push_back(std::move(sin));
        }
    }

    std::optional<Vector> measure(const float* samples) const {
        double power = 0;
        for (std::size_t n = 0; n < frame_; ++n) {
            power += static_cast<double>(samples[n]) * samples[n];
        }
        // No value means silence, while a vector of zeros means speech whose chord was not found;
        // splitVoices handles the two differently.
        if (std::sqrt(power / static_cast<double>(frame_)) < speechLevel) {
            return std::nullopt;
        }
        Vector bands(ToneVoice::bands.size(), 0.0);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            double re = 0, im = 0;
            for (std::size_t n = 0; n < frame_; ++n) {
                re += samples[n] * cos_[b][n];
                im += samples[n] * sin_[b][n];
            }
            // This scaling recovers a tone's peak amplitude, so a chord band written at 0.04
            // measures about 0.04. Weaker readings are zeroed below to keep noise out of the
            // voice.
            const double amplitude = 2 * std::sqrt(re * re + im * im) / static_cast<double>(frame_);
            bands[b] = amplitude >= bandLevel ? amplitude : 0;
        }
        return bands;
    }

private:
    std::size_t frame_;
    std::vector<std::vector<double>> cos_, sin_;
};

// `voice` is a running sum and not of unit length; it is normalised only when the stretch gets its
// speaker.
struct Stretch {
    std::size_t first = 0;
    std::size_t last = 0; // the last frame with speech
    Vector voice;
};

} // namespace

std::vector<VoiceRegion> splitVoices(std::span<const float> samples, int sampleRate, double threshold) {
    if (sampleRate < ToneSpeech::sampleRate || sampleRate % ToneSpeech::sampleRate != 0) {
        return {};
    }
    const std::size_t frame = static_cast<std::size_t>(ToneSpeech::frameLength) *
                              static_cast<std::size_t>(sampleRate / ToneSpeech::sampleRate);
    const double frameSeconds = static_cast<double>(frame) / sampleRate;
    // 1.0 / 0.08 = 12.5 is cut to 12. Since the distance is counted from the last speech frame, up
    // to 11 silent frames are bridged.
    const auto pauseFrames = static_cast<std::size_t>(longestPause / frameSeconds);
    const BandMeter meter(frame, sampleRate);

    std::vector<Stretch> stretches;
    std::optional<Stretch> open;
    for (std::size_t index = 0; (index + 1) * frame <= samples.size(); ++index) {
        const auto bands = meter.measure(samples.data() + index * frame);
        if (!bands) {
            continue;
        }
        // A frame whose chord is too faint to measure belongs to the stretch it falls in.
        if (open && index - open->last <= pauseFrames &&
            (!isVoiced(*bands) || !isVoiced(open->voice) || cosine(open->voice, *bands) >= threshold)) {
            open->last = index;
            // A stretch that opened without a measurable chord takes its voice from the first
            // frame that has one.
            add(open->voice, unit(*bands));
            continue;
        }
        if (open) {
            stretches.push_back(*open);
        }
        open = Stretch{index, index, unit(*bands)};
    }
    if (open) {
        stretches.push_back(*open);
    }

    std::vector<Vector> voices; // the sum of each speaker's stretches
    std::vector<VoiceRegion> regions;
    for (const auto& stretch : stretches) {
        const auto embedding = unit(stretch.voice);
        // An index one past the end stands for a new speaker and remains if no voice reaches the
        // threshold.
        std::size_t best = voices.size();
        double bestSimilarity = threshold;
        for (std::size_t v = 0; v < voices.size(); ++v) {
            if (const double similarity = cosine(voices[v], embedding); similarity >= bestSimilarity) {
                best = v;
                bestSimilarity = similarity;
            }
        }
        if (best == voices.size()) {
            voices.emplace_back(embedding.size(), 0.0);
        }
        // The stored voice shifts with each stretch it gains, so later comparisons use the
        // speaker's average direction.
        add(voices[best], embedding);
        char speaker[16];
        std::snprintf(speaker, sizeof speaker, "SPEAKER_%02zu", best);
        // `last` is inclusive, hence the + 1: frames 2 to 4 run from 0.16 to 0.40 seconds.
        regions.push_back({static_cast<double>(stretch.first) * frameSeconds,
                           static_cast<double>(stretch.last + 1) * frameSeconds, speaker, embedding});
    }
    return regions;
}

} // namespace marlet::standins::voicesplitter
