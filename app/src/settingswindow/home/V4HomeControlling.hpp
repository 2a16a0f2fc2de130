#pragma once

namespace marlet {

// Least body: the shortcut setters, the command shortcut's switch and the feature switches are
// missing; the home page can reach nothing of the window controller yet.
// The home page's actions, which the settings window controller carries out.
class V4HomeControlling {
public:
    virtual ~V4HomeControlling() = default;
};

} // namespace marlet
