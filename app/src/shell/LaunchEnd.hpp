#pragma once

#include "platform/runtime/RunLoop.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The end of a launch, by the one rule of what counts as a launch that ran (platform::Handover::Timing):
// the launch line written, then the quiet spell of running, on the main loop in every mode, so that a
// launch stuck in a step or dead before it never gets there. Main thread.
class LaunchEnd {
public:
    // At the launch line: `ran` runs once the quiet spell has passed.
    void start(double quietSpell, std::function<void()> ran);
    bool hasRun() const { return ran_; }

private:
    std::shared_ptr<platform::Timer> timer_;
    bool ran_ = false;
};

} // namespace marlet
