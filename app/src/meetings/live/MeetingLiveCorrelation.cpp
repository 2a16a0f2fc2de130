/*
 * Correlates a pattern with a signal by way of their spectra: both are packed into one complex
 * array, transformed, separated, multiplied and transformed back. The private transform serves
 * both directions and leaves scaling to its caller.
 */
#include "meetings/live/MeetingLiveCorrelation.hpp"

#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace marlet {

namespace {

using LiveCorrelationValues = std::vector<std::complex<double>>;

// In-place radix-2 transform; the size is a power of two.
void liveCorrelationTransform(LiveCorrelationValues& values, bool inverse) {
    const std::size_t n = values.size();
    // Bit-reversed order, which the in-place passes below need: for n = 8, j runs 0, 4, 2, 6, 1,
    // 5, 3, 7. Without i < j each pair would be swapped back again.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = (inverse ? 2 : -2) * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto even = values[start + k];
                const auto odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

} // namespace

std::vector<double> MeetingLiveCorrelation::slidingProducts(std::span<const double> pattern,
                                                            std::span<const double> signal) {
    if (pattern.empty() || signal.size() < pattern.size()) {
        return {};
    }
    // 5 signal and 3 pattern values need 7 places, so 8; negative lags then land at the top end,
    // past the entries returned.
    const std::size_t size = std::bit_ceil(signal.size() + pattern.size() - 1);
    // The signal as the real part and the pattern as the imaginary part: one forward transform
    // gives both spectra.
    LiveCorrelationValues both(size);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        both[i].real(signal[i]);
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        both[i].imag(pattern[i]);
    }
    liveCorrelationTransform(both, false);
    LiveCorrelationValues product(size);
    for (std::size_t k = 0; k < size; ++k) {
        // The spectrum of real input mirrors into its own conjugate, so sum and difference
        // separate the two: both[0] = 6+2i gives 6 and 2. The modulo pairs entry 0 with itself.
        const auto mirror = std::conj(both[(size - k) % size]);
        const auto signalSpectrum = (both[k] + mirror) / 2.0;
        const auto patternSpectrum = (both[k] - mirror) / std::complex<double>(0, 2);
        // Without the conjugate this would be a convolution, with the pattern reversed.
        product[k] = signalSpectrum * std::conj(patternSpectrum);
    }
    liveCorrelationTransform(product, true);
    std::vector<double> result(signal.size() - pattern.size() + 1);
    for (std::size_t k = 0; k < result.size(); ++k) {
        // Neither transform scales, so the round trip has multiplied each value by size.
        result[k] = product[k].real() / static_cast<double>(size);
    }
    return result;
}

} // namespace marlet
