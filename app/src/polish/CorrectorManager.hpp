#pragma once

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
};

} // namespace marlet
