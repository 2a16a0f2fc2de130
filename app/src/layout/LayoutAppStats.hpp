#pragma once

namespace marlet {

// The layout switcher's statistics per application.
class LayoutAppStats {
public:
    static LayoutAppStats& shared();

    // Merges the pending counters, saves them and logs them (at quit).
    void flush();
    // The switcher's selection of a source arrived in the frontmost application.
    void noteSwitch();
};

} // namespace marlet
