#pragma once

namespace marlet {

// The runtime peer guard: watches for another running copy that owns a key tap.
class RuntimePeerGuard {
public:
    static RuntimePeerGuard& shared();
    void start();
    void stop();
};

} // namespace marlet
