#pragma once

namespace marlet {

enum class DropState { idle, recording, recognizing, succeeded };

// The drop that stands for the app on a screen edge when the presence style is a drop. Main thread.
class DropPresence {
public:
    static DropPresence& shared();
    void setState(DropState state, bool particleOnly, bool cloud);
    DropState state() const { return state_; }
    bool isCloud() const { return cloud_; }

private:
    DropState state_ = DropState::idle;
    bool cloud_ = false;
};

} // namespace marlet
