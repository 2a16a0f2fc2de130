#pragma once

#include "platform/runtime/RunLoop.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The end of a launch, as platform::Handover::Timing says what counts as a launch that ran: its quiet
// spell starts once the last step ran and passes on the main loop in every mode, so that a launch stuck
// in a step or dead before its last never gets there, and a slow step eats nothing of the spell. Main
// thread.
class LaunchEnd {
public:
    // Once the launch's last step ran: `ran` runs once the quiet spell has passed; a second start is
    // none.
    void start(double quietSpell, std::function<void()> ran);

private:
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace marlet
