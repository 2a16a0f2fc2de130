#pragma once

#include "meetings/windows/MeetingWindow.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace marlet {

// Cuts one growing meeting channel into stretches of speech as the samples come: a stretch opens
// at the first loud 100 ms frame (with a pre-roll) and ends after a long enough quiet run, at its
// maximum length while speech goes on (a continuation follows), or when the channel ends.
class MeetingLiveCutter {
public:
    enum class Join { overlap, quietest };
    enum class Reason { quiet, maximum, stop };

    struct Settings {
        double maximum = 60.0;
        double quiet = 2.0;
        Join join = Join::overlap;
        double overlap = 7.0;
        double search = 7.0;
        bool operator==(const Settings&) const = default;
    };

    struct Stretch {
        MeetingWindow::Slot slot;
        Reason reason = Reason::quiet;
        double decidedAt = 0;
        double spokenUntil = 0;
        double peak = 0;
        double peakDB() const;
        bool operator==(const Stretch&) const = default;
    };

    MeetingLiveCutter();
    explicit MeetingLiveCutter(Settings settings);

    std::vector<Stretch> feed(std::span<const std::int16_t> samples);
    std::vector<Stretch> push(double level);
    std::vector<Stretch> finish();

    double loudShare() const;
    bool isOpen() const { return open_; }
    std::optional<double> openSince() const { return open_ ? std::optional(windowStart_) : std::nullopt; }
    const Settings& settings() const { return settings_; }
    std::int64_t frames() const { return frames_; }
    std::int64_t loudFrames() const { return loudFrames_; }

private:
    void step(double level, std::vector<Stretch>& out);
    Stretch cutAtMaximum();
    // No stretch is open any more; the level history keeps its storage.
    void close();
    bool continues() const { return settings_.join == Join::overlap && !first_; }

    Settings settings_;
    double frame_;
    int step_;
    double threshold_;
    std::int64_t gapFrames_;
    double energy_ = 0;
    int filled_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t loudFrames_ = 0;
    bool open_ = false;
    double windowStart_ = 0;
    bool first_ = true;
    std::int64_t lastLoud_ = -1;
    std::int64_t silence_ = 0;
    bool splitDue_ = false;
    std::vector<double> levels_;
    std::int64_t levelsBase_ = 0;
    double peak_ = 0;
};

} // namespace marlet
