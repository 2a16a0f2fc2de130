#pragma once

namespace marlet {

// The cached system focus.
class FocusSnapshot {
public:
    static FocusSnapshot& shared();
    // Starts following application activation and focus changes.
    void start();
};

} // namespace marlet
