#pragma once

#include <optional>
#include <string>

namespace marlet {

// The recognition worker's client.
class NativePilot {
public:
    static NativePilot& shared();
    // Starts the worker process and waits for it to be ready.
    void launchWorker();
    // The worker answered "ready".
    bool ready() const;
    // The selected model is a Parakeet model and on-device streaming may run.
    static bool liveTypingPossible();
    // The text live typing has verified in the field for the recording of that capture file.
    std::optional<std::string> livePrefix(const std::optional<std::string>& captureFile) const;
};

} // namespace marlet
