/*
 * Works out, sample by sample, the gain that lifts a quiet source run towards the baseline level.
 * process gathers energy and moves the gain; at the end of a block closeBlock updates the quiet
 * floor and may set a higher target, which the next samples approach in even steps. State carries
 * over between calls, so samples have to come in order.
 */
#include "meetings/capture/MeetingRunLevel.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

MeetingRunLevel::MeetingRunLevel(std::optional<float> baseline, double rate)
    : baseline_(baseline), perFrame_(std::max<std::int64_t>(1, static_cast<std::int64_t>(rate * 0.1))) {
    quietest_.reserve(quietestKept + 1);
}

float MeetingRunLevel::process(float x) {
    energy_ += static_cast<double>(x * x);
    ++count_;
    if (gain_ != target_) {
        gain_ += step_;
        if (step_ == 0 || (step_ > 0 && gain_ > target_) || (step_ < 0 && gain_ < target_)) {
            gain_ = target_;
        }
    }
    float magnitude = std::fabs(x);
    // A sample of 0.5 at gain 2 would reach 1.0, so the gain drops at once to 0.89 / 0.5 = 1.78,
    // and cap_ keeps later blocks from raising it above that. The limiter never takes the gain
    // below 1.
    if (gain_ > 1 && magnitude * gain_ > ceiling) {
        float limitedGain = std::max(ceiling / magnitude, 1.0f);
        cap_ = target_ = gain_ = limitedGain;
        limited_ = true;
    }
    if (count_ >= perFrame_) {
        closeBlock();
    }
    return gain_;
}

void MeetingRunLevel::closeBlock() {
    auto level = static_cast<float>(std::sqrt(energy_ / static_cast<double>(count_)));
    energy_ = 0;
    count_ = 0;
    // Silent blocks count neither towards the floor nor towards the 20 blocks a baseline needs.
    if (level <= silentLevel) {
        return;
    }
    ++frames_;
    if (quietest_.size() < quietestKept || quietest_.back() > level) {
        quietest_.push_back(level);
        std::ranges::sort(quietest_);
        if (quietest_.size() > quietestKept) {
            quietest_.pop_back();
        }
    }
    auto runFloor = floor();
    if (!baseline_ || !runFloor || !(*runFloor > 0)) {
        return;
    }
    // A baseline of 0.01 against a floor of 0.002 gives about 14 dB and so a gain of 5; the 26 dB
    // limit stops at a gain of about 20.
    double difference = 20 * std::log10(static_cast<double>(*baseline_) / static_cast<double>(*runFloor));
    if (difference < smallestBoostDB) {
        return;
    }
    float wanted =
        std::min(static_cast<float>(std::pow(10.0, std::min(difference, largestBoostDB) / 20)), cap_);
    if (target_ < wanted) {
        target_ = wanted;
        step_ = (wanted - gain_) / static_cast<float>(perFrame_);
    }
}

std::optional<float> MeetingRunLevel::floor() const {
    return quietest_.size() == quietestKept ? std::optional(quietest_[2]) : std::nullopt;
}

std::optional<float> MeetingRunLevel::baselineCandidate() const {
    return frames_ >= baselineBlocks ? floor() : std::nullopt;
}

double MeetingRunLevel::decibels(double level) {
    return level > 0 ? 20 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

} // namespace marlet
