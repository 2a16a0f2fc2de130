#pragma once

#include "platform/desktop/WindowChrome.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/View.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

struct QuickPanelBuildDetails;

// The developer build's details panel: version, branch, commit, uncommitted edits, build time, how far
// behind main, and the build's change lines. One panel at a time: showing it again while it is open
// brings it to the front, and closing it releases it, so the next showing reads the stamp afresh.
// Main thread.
class BuildDetailsWindow {
public:
    static constexpr double width = 440;
    static constexpr double padding = 16;
    static constexpr double rowGap = 5;
    static constexpr double sectionGap = 14;
    // The labels' column at the least; a longer label (another language's) widens it to show whole.
    static constexpr double labelWidth = 132;
    static constexpr double labelGap = 12;
    static constexpr double rowHeight = 16;
    static constexpr double headerHeight = 15;
    // A title bar with the title and a close button.
    static constexpr std::uint64_t styleMask =
        platform::WindowStyle::titled | platform::WindowStyle::closable;

    static BuildDetailsWindow& shared();

    // With the running build's details.
    void show();
    void show(const QuickPanelBuildDetails& details);
    // The panel is closing: forgotten now, released once the close is done.
    void windowWillClose();

    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }

    // One label and value per detail, each 16 points high whatever its text (too long a value is cut
    // in its middle, never wrapped); the values are selectable, the labels are not.
    static std::vector<platform::ui::View>
    rowViews(const std::vector<std::pair<std::string, std::string>>& rows, double width);
    // Each change line after a middle dot, selectable, cut at its end.
    static std::vector<platform::ui::View> changeViews(const std::vector<std::string>& lines, double width);
    // `start` plus each view's height and a row gap after it.
    static double stackHeight(const std::vector<platform::ui::View>& views, double start);

private:
    std::shared_ptr<platform::ui::HostingWindow> panel_;
    platform::NotificationCenter::Token closeObserver_;
};

} // namespace marlet
