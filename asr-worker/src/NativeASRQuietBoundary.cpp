/*
 * Cuts the samples into frames, across feed calls if need be, and compares each frame's mean
 * energy with a threshold drawn from recent frames. Quiet frames add to quietSamples_, which isDue
 * reads.
 */
#include "NativeASRQuietBoundary.hpp"

#include <algorithm>
#include <vector>

namespace marlet {

void NativeASRQuietBoundary::feed(std::span<const float> samples) {
    for (float x : samples) {
        ++frameCount_;
        energy_ += static_cast<double>(x * x); // squared in single precision, summed in double
        if (frameCount_ == frameLength) {
            judgeFrame();
        }
    }
}

void NativeASRQuietBoundary::judgeFrame() {
    const double mean = energy_ / frameLength;
    recentEnergy_.push_back(mean);
    if (recentEnergy_.size() > window) {
        recentEnergy_.pop_front();
    }
    std::vector<double> sorted(recentEnergy_.begin(), recentEnergy_.end());
    std::sort(sorted.begin(), sorted.end());
    // With 100 frames this is index 9, the tenth smallest; with up to 10 frames it is the
    // smallest.
    const double noise = sorted[(sorted.size() - 1) / 10];
    const double threshold = std::clamp(noise * thresholdFactor, lowestThreshold, highestThreshold);
    if (mean > threshold) {
        // A loud frame restarts the quiet count and allows another boundary after one was marked
        // as emitted.
        heardActivity_ = true;
        emitted_ = false;
        quietSamples_ = 0;
    } else {
        quietSamples_ += frameLength;
    }
    frameCount_ = 0;
    energy_ = 0;
}

} // namespace marlet
