#pragma once

#include "meetings/windows/MeetingSpeech.hpp"

#include <utility>
#include <vector>

namespace marlet::MeetingWindow {

inline constexpr double maximumSeconds = 60.0;
inline constexpr double overlapSeconds = 7.0;
inline constexpr double stepSeconds = maximumSeconds - overlapSeconds;

// One recognition window of a channel; one that begins inside the previous is joined by a seam.
struct Slot {
    double start = 0;
    double end = 0;
    bool overlapsPrevious = false;
    bool operator==(const Slot&) const = default;
};

// A window per speech region, a long region split into overlapping windows.
std::vector<Slot> slots(const std::vector<MeetingSpeech::Region>& regions, double maximum, double step);
// Overlapping windows over the whole duration.
std::vector<std::pair<double, double>> fixed(double duration, double maximum, double step);

} // namespace marlet::MeetingWindow
