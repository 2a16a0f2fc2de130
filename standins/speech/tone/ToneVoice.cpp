/*
 * Sums the sines of a voice's three bands at a given time; a voice outside 1 to 4 gets an empty
 * chord, so its value is 0.
 */
#include "ToneVoice.hpp"

#include <cmath>
#include <numbers>

namespace marlet::tone {

namespace {
constexpr int chords[ToneVoice::voiceCount][3] = {{0, 2, 4}, {1, 5, 7}, {2, 3, 6}, {4, 6, 7}};
} // namespace

std::span<const int> ToneVoice::chord(int voice) {
    if (voice < 1 || voice > voiceCount) {
        return {};
    }
    return chords[voice - 1];
}

double ToneVoice::value(int voice, double seconds) {
    double sum = 0;
    for (int band : chord(voice)) {
        sum += std::sin(2 * std::numbers::pi * bands[static_cast<std::size_t>(band)] * seconds);
    }
    return level * sum;
}

} // namespace marlet::tone
