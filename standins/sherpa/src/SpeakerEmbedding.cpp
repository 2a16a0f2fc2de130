/*
 * Measures how strongly each voice band sounds, by correlating every whole frame with a cosine and
 * a sine at the band's frequency and summing the magnitudes over the frames.
 */
#include "SpeakerEmbedding.hpp"

#include "tone/ToneSpeech.hpp"
#include "tone/ToneVoice.hpp"

#include <cmath>
#include <numbers>

namespace marlet::standins::sherpa {

using tone::ToneSpeech;
using tone::ToneVoice;

static_assert(ToneVoice::bands.size() == SpeakerEmbedding::dimension);

std::vector<float> SpeakerEmbedding::of(std::span<const float> samples, int sampleRate) {
    if (sampleRate < ToneSpeech::sampleRate || sampleRate % ToneSpeech::sampleRate != 0) {
        return {};
    }
    // The frame grows with the rate so that it spans the same time: at three times the tone rate
    // it holds three times the samples.
    const std::size_t frame = static_cast<std::size_t>(ToneSpeech::frameLength) *
                              static_cast<std::size_t>(sampleRate / ToneSpeech::sampleRate);
    if (samples.size() < frame) {
        return {};
    }
    std::vector<double> energy(dimension, 0.0);
    // Samples left over after the last whole frame are ignored.
    for (std::size_t start = 0; start + frame <= samples.size(); start += frame) {
        for (std::size_t b = 0; b < ToneVoice::bands.size(); ++b) {
            const double step = 2 * std::numbers::pi * ToneVoice::bands[b] / sampleRate;
            double re = 0;
            double im = 0;
            for (std::size_t n = 0; n < frame; ++n) {
                re += samples[start + n] * std::cos(step * static_cast<double>(n));
                im += samples[start + n] * std::sin(step * static_cast<double>(n));
            }
            // The magnitude does not depend on where in its cycle a tone starts, so frames add up
            // rather than cancel.
            energy[b] += std::sqrt(re * re + im * im);
        }
    }
    return {energy.begin(), energy.end()};
}

} // namespace marlet::standins::sherpa
