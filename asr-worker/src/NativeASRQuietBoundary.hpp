#pragma once

#include <cstdint>
#include <deque>
#include <span>

namespace marlet {

// Tells when a speaker has been quiet for 7 s after having spoken. Frames of 320 samples are judged
// against a threshold that follows the quietest tenth of the last 2 s.
class NativeASRQuietBoundary {
public:
    static constexpr std::int64_t frameLength = 320;
    static constexpr size_t window = 100;
    static constexpr double thresholdFactor = 39.8107;
    static constexpr double lowestThreshold = 1e-06;
    static constexpr double highestThreshold = 3.16228e-05;
    static constexpr std::int64_t quietNeeded = 112000;

    void feed(std::span<const float> samples);
    bool isDue() const { return heardActivity_ && !emitted_ && quietSamples_ >= quietNeeded; }
    void markEmitted() { emitted_ = true; }

private:
    void judgeFrame();

    double energy_ = 0;
    std::int64_t frameCount_ = 0;
    std::deque<double> recentEnergy_;
    std::int64_t quietSamples_ = 0;
    bool heardActivity_ = false;
    bool emitted_ = false;
};

} // namespace marlet
