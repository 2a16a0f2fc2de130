#pragma once

#include <functional>

namespace marlet {

// The decisions that charge each disable episode of the keyboard tap to the tap fuse exactly once,
// whichever of them sees it first. `paid` is the caller's flag: the current episode has been charged.
// Main thread.
namespace InputTapRecovery {

enum class Notice { pays, alreadyPaid, echo };
enum class StallStep { none, resumeInPlace, fuseRefused };
enum class TapStep { keep, restored, fuseRefused, remove };

// The system reported the tap disabled.
Notice notice(bool& paid, bool tapEnabled, bool tripped, const std::function<void()>& pay);
// The heartbeat tripped: pay, then resume the heartbeat unless the fuse refused.
StallStep stallStep(bool& paid, bool tripped, const std::function<bool()>& pay,
                    const std::function<void()>& resume);
// A tap exists: keep an enabled one, pay for and re-enable a disabled one.
TapStep tapStep(bool& paid, bool tapEnabled, bool tripped, const std::function<bool()>& pay,
                const std::function<bool()>& reenable);

} // namespace InputTapRecovery
} // namespace marlet
