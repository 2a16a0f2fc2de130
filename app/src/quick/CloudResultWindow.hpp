#pragma once

#include "platform/desktop/Geometry.hpp"

namespace marlet {

// The window that shows a cloud action's result. Main thread.
class CloudResultWindow {
public:
    static CloudResultWindow& shared();

    // Whether its panel is the key window.
    bool isPanelKey() const;
    // Whether the point (bottom-left screen coordinates) lies inside its visible frame.
    bool visibleFrameContains(platform::Point point) const;
};

} // namespace marlet
