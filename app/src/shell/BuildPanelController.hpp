#pragma once

namespace marlet {

// The floating build panel of developer builds.
class BuildPanelController {
public:
    static BuildPanelController& shared();
    void refresh();
};

} // namespace marlet
