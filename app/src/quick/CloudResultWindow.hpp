#pragma once

#include "platform/desktop/Geometry.hpp"

#include <optional>
#include <string>

namespace marlet {

// The window that shows a cloud action's result. Main thread.
class CloudResultWindow {
public:
    static CloudResultWindow& shared();

    // Whether its panel is the key window.
    bool isPanelKey() const;
    // Whether the point (bottom-left screen coordinates) lies inside its visible frame.
    bool visibleFrameContains(platform::Point point) const;
    bool isPanelVisible() const;
    // Its panel's frame while it is visible.
    std::optional<platform::Rect> visiblePanelFrame() const;
    // Whether it shows a request now.
    bool isShowingRequest() const;
    // Shows an error with its headline and the name of its source.
    void showError(const std::string& title, const std::string& message, const std::string& source);
};

} // namespace marlet
