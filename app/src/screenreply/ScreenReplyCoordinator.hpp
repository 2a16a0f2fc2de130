#pragma once

#include "screenreply/ReplyCommand.hpp"

#include <optional>

namespace marlet {

// What a command recording replies to, taken at its press.
struct ScreenReplyTarget {
    bool operator==(const ScreenReplyTarget&) const = default;
};

// Screen replies: a reply drafted from what the screen shows. Main thread.
class ScreenReplyCoordinator {
public:
    static ScreenReplyCoordinator& shared();

    bool isGenerating() const { return generating_; }
    // The target of a command recording pressed now.
    std::optional<ScreenReplyTarget> replyTarget() const;
    // Drafts the reply a command dictation asked for.
    void run(const ReplyCommand& command, const std::optional<ScreenReplyTarget>& target);
    const std::optional<ReplyCommand>& lastCommand() const { return lastCommand_; }
    // Stops the reply under way and closes its window.
    void cancel();

private:
    bool generating_ = false;
    std::optional<ReplyCommand> lastCommand_;
};

} // namespace marlet
