#pragma once

#include <optional>

namespace marlet {

// Installs, raises and releases the correction server.
class CorrectorManager {
public:
    static CorrectorManager& shared();
    void prepare(bool force);
    // The correction server's process runs.
    bool isSidecarProcessRunning() const;
    // Ends the idle correction server; the next polish raises it again.
    void releaseWhenIdle();
    // Ends the correction server, waiting at most 0.5 s for it.
    void stop();
    // The running server's port.
    std::optional<int> port() const;
    // A raise of the server is under way.
    bool isRaising() const;
    // The server was ended by its idle release and not raised since.
    bool wasReleasedOnIdle() const;
    void clearReleasedOnIdle();
    // Raises the server again when it is neither running nor being raised.
    void raiseIfReleased();
    // Takes the server's process from its launcher and ends it.
    void stopChild();
};

} // namespace marlet
