#pragma once

namespace marlet {

// The settings window. Main thread.
class PrefsWindow {
public:
    static PrefsWindow& shared();

    // Whether its window exists and is visible.
    bool isVisible() const;
    // Activates the application ignoring other applications and makes the window key and front.
    void bringToFront();
};

} // namespace marlet
