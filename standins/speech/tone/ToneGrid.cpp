#include "ToneGrid.hpp"

#include "ToneSpeech.hpp"

#include <algorithm>
#include <vector>

namespace marlet::tone {

namespace {

constexpr int gridFrameLength = ToneSpeech::frameLength;

// The energy of audio[from, to) folded onto one frame of the grid that starts at sample 0.
std::vector<double> foldedEnergy(std::span<const float> audio, size_t from, size_t to) {
    std::vector<double> folded(gridFrameLength, 0.0);
    for (size_t i = from; i < to; ++i) {
        folded[i % gridFrameLength] += static_cast<double>(audio[i]) * audio[i];
    }
    return folded;
}

// The grid point of folded energy: where the energy, weighted by how far the fades take the level
// down, is least.
long deepestDip(const std::vector<double>& folded) {
    constexpr int fade = gridFrameLength / ToneSpeech::fadeDivisor;
    std::vector<double> weights; // for the samples fade before .. fade after a grid point
    for (int d = -fade; d < fade; ++d) {
        const double gain = ToneSpeech::fade(d < 0 ? -d - 1 : d, gridFrameLength);
        weights.push_back(1 - gain * gain);
    }
    long best = 0;
    double least = 0;
    for (long j = 0; j < gridFrameLength; ++j) {
        double dip = 0;
        for (int i = 0; i < 2 * fade; ++i) {
            dip +=
                weights[i] * folded[static_cast<size_t>((j + i - fade + gridFrameLength) % gridFrameLength)];
        }
        if (j == 0 || dip < least) {
            least = dip;
            best = j;
        }
    }
    return best;
}

} // namespace

// Folded onto one frame, the audio's energy dips where every character fades out and the next fades
// in. A frame cut by the start or end of the audio fades only one way and would pull the dip aside,
// so the grid found in all of the audio is found again in its whole frames alone.
long ToneGrid::phase(std::span<const float> audio) {
    const long rough = deepestDip(foldedEnergy(audio, 0, audio.size()));
    const size_t wholeFrames = (audio.size() - std::min<size_t>(rough, audio.size())) / gridFrameLength;
    if (wholeFrames == 0) {
        return rough;
    }
    return deepestDip(foldedEnergy(audio, rough, rough + wholeFrames * gridFrameLength));
}

bool ToneGrid::frameFeatures(std::span<const float> audio, long start, float* features) {
    float frame[gridFrameLength] = {};
    const long from = std::max(start, 0L);
    const long to = std::min(start + gridFrameLength, static_cast<long>(audio.size()));
    if (to - from < gridFrameLength / 2) {
        return false;
    }
    std::copy(audio.begin() + from, audio.begin() + to, frame + (from - start));
    ToneSpeech::frameFeatures(frame, features);
    return true;
}

} // namespace marlet::tone
