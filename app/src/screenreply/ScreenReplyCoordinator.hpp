#pragma once

namespace marlet {

// Screen replies: a reply drafted from what the screen shows. Main thread.
class ScreenReplyCoordinator {
public:
    static ScreenReplyCoordinator& shared();

    bool isGenerating() const { return generating_; }
    // Stops the reply under way and closes its window.
    void cancel();

private:
    bool generating_ = false;
};

} // namespace marlet
