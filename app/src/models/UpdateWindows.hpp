#pragma once

#include "design/MarletDialogPanel.hpp"
#include "models/UpdateWindowState.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The one update window: a dialog-kit panel whose content each new state replaces; the panel shows it
// again in a newly picked interface language by itself. Main thread.
class UpdateWindows {
public:
    static constexpr double bodyHeightLimit = 560;
    // Where a new window's top edge sits, as a share of the screen's height from its top.
    static constexpr double topShare = 0.3;

    // Only the first answer given to the shown state reaches `onAction`.
    void show(const UpdateWindowState::State& state, bool userInitiated,
              std::function<void(const std::string&)> onAction);
    // Brings the window to the person, with Return armed only after a moment.
    void focus();
    void close();
    bool isVisible() const;

    const std::shared_ptr<MarletDialogPanel>& panel() const { return panel_; }

    // Told each state as it is shown, for a test that follows a whole run: states a run passes
    // through within one turn of the main queue are never on screen when a test looks.
    std::function<void(const UpdateWindowState::State&)> shownForTesting;

private:
    void place();

    std::shared_ptr<MarletDialogPanel> panel_;
};

} // namespace marlet
