#pragma once

namespace marlet {

// The installer of the streaming speech model.
class NativePilotModelInstaller {
public:
    static NativePilotModelInstaller& shared();
    bool isRunning() const;
};

} // namespace marlet
