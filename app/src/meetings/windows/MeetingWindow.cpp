/*
 * Cuts a channel into windows of limited length, either region by region with slots or over the
 * whole duration with fixed. In both, successive starts lie one step apart, so a step shorter than
 * the maximum makes neighbours overlap by the difference.
 */
#include "meetings/windows/MeetingWindow.hpp"

#include <algorithm>

namespace marlet::MeetingWindow {

std::vector<Slot> slots(const std::vector<MeetingSpeech::Region>& regions, double maximum, double step) {
    std::vector<Slot> result;
    for (const auto& region : regions) {
        // Written as a negation so that NaN is skipped along with zero and negative lengths.
        if (!(region.duration() > 0)) {
            continue;
        }
        if (region.duration() <= maximum) {
            result.push_back(Slot{region.start, region.end, false});
            continue;
        }
        double s = region.start;
        result.push_back(Slot{s, std::min(region.end, s + maximum), false});
        // A step that does not advance would never reach the end.
        while (step > 0 && result.back().end < region.end && s + step < region.end) {
            s += step;
            result.push_back(Slot{s, std::min(region.end, s + maximum), true});
        }
    }
    return result;
}

std::vector<std::pair<double, double>> fixed(double duration, double maximum, double step) {
    if (!(duration > 0) || !(maximum > 0) || !(step > 0)) {
        return {};
    }
    std::vector<std::pair<double, double>> windows;
    double s = 0;
    windows.emplace_back(s, std::min(duration, s + maximum));
    s += step;
    // Stops once a window reaches the end: 113 s with 60 and 53 gives 0-60 and 53-113, with no
    // third window from 106.
    while (windows.back().second < duration && s < duration) {
        windows.emplace_back(s, std::min(duration, s + maximum));
        s += step;
    }
    return windows;
}

} // namespace marlet::MeetingWindow
