#pragma once

namespace marlet {

// The meetings window. Main thread.
class MeetingsWindow {
public:
    static MeetingsWindow& shared();
    // Shows the window with no meeting selected.
    void show();
};

} // namespace marlet
