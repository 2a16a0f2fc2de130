#pragma once

namespace marlet {

// The application updater.
class Updater {
public:
    static Updater& shared();
    // Starts on the stored channel; false when it did not start.
    bool start();
    // Whether the update framework reports an update session in progress (main thread).
    bool updateInProgress() const;
};

} // namespace marlet
