#pragma once

namespace marlet {

// Installs, raises and releases the correction server.
class CorrectorManager {
public:
    static CorrectorManager& shared();
    void prepare(bool force);
};

} // namespace marlet
