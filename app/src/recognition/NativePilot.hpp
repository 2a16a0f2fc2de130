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
    // Closes the worker's pipes and ends its process; open requests fail.
    void shutDownWorker();
    // The text live typing has verified in the field for the recording of that capture file.
    std::optional<std::string> livePrefix(const std::optional<std::string>& captureFile) const;
};

} // namespace marlet
