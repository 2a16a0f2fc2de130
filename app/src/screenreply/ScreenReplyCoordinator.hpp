#pragma once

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
    // Stops the reply under way and closes its window.
    void cancel();

private:
    bool generating_ = false;
};

} // namespace marlet
