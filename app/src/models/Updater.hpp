#pragma once

namespace marlet {

// The application updater.
class Updater {
public:
    static Updater& shared();
    // Starts on the stored channel; false when it did not start.
    bool start();
};

// The own daily version check that stands in when the updater does not start.
class UpdateCheck {
public:
    static UpdateCheck& shared();
    void start();
};

} // namespace marlet
