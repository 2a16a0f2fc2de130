#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace marlet {

// Keeps a meeting channel's level when its source changes: each source run measures its quiet
// floor (the third-quietest 100 ms block); a later run found at least 10 dB quieter than the first
// is raised towards it by up to 26 dB, with a limiter below 0.89 of full scale.
class MeetingRunLevel {
public:
    static constexpr float silentLevel = 1e-5f;
    static constexpr std::size_t quietestKept = 3;
    static constexpr std::int64_t baselineBlocks = 20;
    static constexpr double smallestBoostDB = 10;
    static constexpr double largestBoostDB = 26;
    static constexpr float ceiling = 0.89f;

    MeetingRunLevel(std::optional<float> baseline, double rate);

    // The gain for this sample (a frame's mono mean).
    float process(float x);

    std::optional<float> floor() const;
    std::optional<float> baselineCandidate() const;
    static double decibels(double level);

    std::int64_t perFrame() const { return perFrame_; }
    const std::vector<float>& quietest() const { return quietest_; }
    std::int64_t frames() const { return frames_; }
    float gain() const { return gain_; }
    float target() const { return target_; }
    float step() const { return step_; }
    float cap() const { return cap_; }
    bool limited() const { return limited_; }

private:
    void closeBlock();

    std::optional<float> baseline_;
    std::int64_t perFrame_;
    std::vector<float> quietest_;
    double energy_ = 0;
    std::int64_t count_ = 0;
    std::int64_t frames_ = 0;
    float gain_ = 1;
    float target_ = 1;
    float step_ = 0;
    float cap_ = std::numeric_limits<float>::infinity();
    bool limited_ = false;
};

} // namespace marlet
