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
    // The text live typing has verified in the field for the recording of that capture file.
    std::optional<std::string> livePrefix(const std::optional<std::string>& captureFile) const;

    // Asks for a streaming run of the growing capture file; whether one was opened.
    bool beginSession(const std::string& captureFile, double startUptime, bool hasFocusRequest);
    // The run of that file stops taking partial results (and, for Escape, live typing stops).
    void keyReleased(const std::string& captureFile);
    void keyReleasedByEscape(const std::string& captureFile);
    // Sends cancel when the open run records that file, and drops it.
    void cancelSession(const std::string& captureFile);
    // The recording that began with that file has ended.
    void recordingHandedOver(const std::string& firstPiece);
    // The press's focus request, for the run of that file.
    void handOverFocusRequest(const std::string& captureFile);
};

} // namespace marlet
