// The live effects of the activity card: the result window hosts it, and the screen reply, the
// dictation keys and the status indicators answer for its cancel. `quick` lies above `screenreply`,
// so the card is handed the window here at the top.
#include "dictationkeys/DictationKeyPress.hpp"
#include "quick/CloudResultWindow.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "shell/AppState.hpp"

namespace marlet {

ScreenReplyActivity::Effects ScreenReplyActivity::Effects::live() {
    return Effects{
        .presenter =
            [](ScreenReplyActivityState& state, std::function<void()> cancel) {
                return CloudResultWindow::shared().showWaiting(state, std::move(cancel));
            },
        .dismisser = [] { CloudResultWindow::shared().closeIfWaiting(); },
        .screenReplyGenerating = [] { return ScreenReplyCoordinator::shared().isGenerating(); },
        .cancelScreenReply = [] { ScreenReplyCoordinator::shared().cancel(); },
        .dictationRecording = [] { return isDictationRecording(); },
        .showIdle = [] { AppState::shared().showIdle(); },
    };
}

} // namespace marlet
