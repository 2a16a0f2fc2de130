#pragma once

#include <string>

namespace marlet {

// The layout switcher's statistics per application.
class LayoutAppStats {
public:
    static LayoutAppStats& shared();

    // Merges the pending counters, saves them and logs them (at quit).
    void flush();
    // The switcher's selection of a source arrived in the frontmost application.
    void noteSwitch();
    // A correction moved one word of the application's pending counts from one language to another.
    void noteConversion(const std::string& app, const std::string& from, const std::string& to);
};

} // namespace marlet
