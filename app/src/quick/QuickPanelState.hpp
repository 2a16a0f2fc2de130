#pragma once

#include "clipboard/ClipboardListState.hpp"

namespace marlet {

class ClipboardManager;

// What the quick panel shows, reloaded from each owner.
// Least body: of the panel's lists and switches only the clipboard history is kept yet.
class QuickPanelState : public ClipboardListState {
public:
    enum class FlyoutKind {
        history,
        cloudActions,
        clips,
        meetings,
        recordMeeting,
        keepAwake,
        quickSettings,
        power,
        feedback
    };

    explicit QuickPanelState(ClipboardManager& clipboard) : clipboard_(clipboard) {}

    void refresh() override;

private:
    ClipboardManager& clipboard_;
};

} // namespace marlet
