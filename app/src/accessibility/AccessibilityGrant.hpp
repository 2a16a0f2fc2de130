#pragma once

namespace marlet {

// Tracks the Accessibility grant of this process.
class AccessibilityGrant {
public:
    static AccessibilityGrant& shared();
    // Re-evaluates the grant with whether the process is trusted now.
    void refresh(bool trusted);
};

} // namespace marlet
