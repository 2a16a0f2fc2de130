#pragma once

#include "screenreply/ReplyCommand.hpp"
#include "screenreply/ReplyTarget.hpp"

#include <optional>

namespace marlet {

// Screen replies: a reply drafted from what the screen shows. Main thread.
class ScreenReplyCoordinator {
public:
    static ScreenReplyCoordinator& shared();

    bool isGenerating() const { return generating_; }
    // Drafts the reply a command dictation asked for.
    void run(const ReplyCommand& command, const std::optional<ReplyTarget>& target);
    const std::optional<ReplyCommand>& lastCommand() const { return lastCommand_; }
    // Stops the reply under way and closes its window.
    void cancel();

private:
    bool generating_ = false;
    std::optional<ReplyCommand> lastCommand_;
};

} // namespace marlet
