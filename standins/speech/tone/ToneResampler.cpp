/*
 * Resamples audio to 16 kHz with windowed-sinc kernels, one for each fractional position an output
 * sample can have between two input samples. The kernels are computed once per call, and each
 * output is then a weighted sum of the input around its position. Positions are kept as integer
 * fractions, so no rounding error builds up over a long recording.
 */
#include "ToneResampler.hpp"

#include "ToneSpeech.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace marlet::tone {

namespace {

constexpr int zeroCrossings = 8; // of the sinc on each side of a kernel
constexpr int mostPhases = 1024; // finer fractional positions are rounded to these

// One kernel per fractional input position: taps for the input samples first - 1 ... first + width.
class KernelBank {
public:
    KernelBank(std::int64_t rate, int phases) : phases_(phases) {
        // In cycles per input sample, set by the lower of the two rates so that nothing above the
        // output's range folds back. At 48 kHz it is 0.15, or 7200 Hz, and half_ becomes ceil(8 /
        // 0.3) = 27, a kernel of 54 taps.
        const double cutoff = 0.45 * std::min(1.0, static_cast<double>(ToneSpeech::sampleRate) / rate);
        half_ = static_cast<int>(std::ceil(zeroCrossings / (2 * cutoff)));
        taps_.resize(static_cast<size_t>(phases) * width());
        for (int p = 0; p < phases; ++p) {
            float* kernel = &taps_[static_cast<size_t>(p) * width()];
            const double fraction = static_cast<double>(p) / phases;
            double sum = 0;
            for (int k = 0; k < width(); ++k) {
                const double d = k - (half_ - 1) - fraction; // input sample minus output position
                const double x = 2 * cutoff * d;
                const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
                // A Hann window that falls to zero at a distance of half_.
                const double w =
                    std::abs(d) >= half_ ? 0.0 : 0.5 + 0.5 * std::cos(std::numbers::pi * d / half_);
                kernel[k] = static_cast<float>(sinc * w);
                sum += kernel[k];
            }
            // Each kernel is scaled to sum to 1. Otherwise the gain would differ slightly between
            // phases and modulate the output.
            for (int k = 0; k < width(); ++k) {
                kernel[k] = static_cast<float>(kernel[k] / sum);
            }
        }
    }

    int width() const { return 2 * half_; }
    // Tap half_ - 1 falls on the input sample at or just before the output position.
    int reach() const { return half_ - 1; } // input samples before the output position
    const float* kernel(int phase) const { return &taps_[static_cast<size_t>(phase) * width()]; }
    int phases() const { return phases_; }

private:
    int phases_;
    int half_ = 0;
    std::vector<float> taps_;
};

} // namespace

std::vector<float> ToneResampler::to16k(std::span<const float> samples, int rate) {
    // A rate of zero or less also returns the samples unchanged, which keeps it out of the
    // divisions below.
    if (rate == ToneSpeech::sampleRate || rate <= 0) {
        return {samples.begin(), samples.end()};
    }
    // For 44100 Hz the common factor is 100, so up is 160 and down is 441. Output 1 then lies at
    // 441/160, which is input sample 2 plus 121/160.
    const std::int64_t common = std::gcd(rate, ToneSpeech::sampleRate);
    const std::int64_t up = ToneSpeech::sampleRate / common; // output positions per `down` inputs
    const std::int64_t down = rate / common;
    const KernelBank bank(rate, static_cast<int>(std::min<std::int64_t>(up, mostPhases)));
    const auto count = static_cast<std::int64_t>(samples.size());
    // Rounded up, so a last partial step still gets an output. Empty input gives none.
    const std::int64_t outputs = (count * up + down - 1) / down;

    std::vector<float> out(static_cast<size_t>(outputs));
    for (std::int64_t n = 0; n < outputs; ++n) {
        // The output's position in the input, in steps of 1/up of an input sample.
        const std::int64_t position = n * down;
        std::int64_t first = position / up;
        // Rounds to the nearest kernel. With 16000 positions and 1024 kernels, position 15999
        // rounds to 1024, one past the last, which means phase 0 of the next input sample.
        std::int64_t phase = ((position % up) * bank.phases() * 2 + up) / (2 * up);
        if (phase == bank.phases()) {
            phase = 0;
            ++first;
        }
        const float* kernel = bank.kernel(static_cast<int>(phase));
        const std::int64_t from = first - bank.reach();
        double acc = 0;
        for (int k = 0; k < bank.width(); ++k) {
            const std::int64_t at = from + k;
            // Input outside the recording counts as silence, so the first and last few outputs
            // fade.
            if (at >= 0 && at < count) {
                acc += kernel[k] * samples[static_cast<size_t>(at)];
            }
        }
        out[static_cast<size_t>(n)] = static_cast<float>(acc);
    }
    return out;
}

} // namespace marlet::tone
