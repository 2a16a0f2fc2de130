#pragma once

#include "platform/ui/HostingWindow.hpp"

#include <memory>
#include <string>
#include <vector>

namespace marlet {

// The floating plate of developer builds in the main screen's bottom-right corner: the branch, the
// commit and build time, and up to four what's-new lines, until its close button hides it for this
// run. Main thread.
class BuildPanelController {
public:
    static constexpr double W = 232;
    static constexpr double PAD = 10;
    static constexpr double GAP = 3;
    static constexpr double MARGIN = 14;
    static constexpr std::size_t MAX_LINES = 4;
    static constexpr double titleHeight = 15;
    static constexpr double metaHeight = 12;
    static constexpr double lineHeight = 14;
    static constexpr double cornerRadius = 10;
    // The desktop shows faintly through the plate.
    static constexpr double alpha = 0.96;

    static BuildPanelController& shared();

    // Shows the panel when this build shows one, else removes it.
    void refresh();
    void hide();
    // The close button: hidden until the next launch.
    void closeForSession();
    static std::vector<platform::ui::View> lineLabels(const std::vector<std::string>& lines, double width);

    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }

private:
    std::shared_ptr<platform::ui::HostingWindow> panel_;
};

} // namespace marlet
