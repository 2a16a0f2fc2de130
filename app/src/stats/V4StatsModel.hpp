#pragma once

#include <string>

namespace marlet {

// Least body: only the duration text that the settings pages show; the statistics page's model is
// missing.
class V4StatsModel {
public:
    // Whole minutes ("12 min"), or hours and minutes from one hour on ("1 h 5 min"), in the interface
    // language; a negative duration reads as 0 min. `seconds` is finite.
    static std::string durationText(double seconds);
    // A fraction as a whole percent in the interface language ("62%", "62 %").
    static std::string percentText(double fraction);
};

} // namespace marlet
