#pragma once

namespace marlet {

// The feedback window. Main thread.
class FeedbackWindowController {
public:
    static FeedbackWindowController& shared();
    void show();
};

} // namespace marlet
