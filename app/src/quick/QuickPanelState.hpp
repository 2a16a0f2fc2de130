#pragma once

namespace marlet {

// Least body: the quick panel's state is not built yet; only the kinds of its flyouts exist.
struct QuickPanelState {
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
};

} // namespace marlet
