#pragma once

namespace marlet {

// The recognition worker's client.
class NativePilot {
public:
    static NativePilot& shared();
    // Starts the worker process and waits for it to be ready.
    void launchWorker();
};

} // namespace marlet
