#pragma once

#include <functional>

namespace marlet {

// The system uptime in seconds: a monotonic clock.
double systemUptimeNow();

// The authority that posts a confirming chord only while the selection it confirms still holds.
namespace PolishSelectionConfirmation {

using Clock = std::function<double()>;
using PreCheck = std::function<bool(const Clock& clock, double deadline)>;

// Posts the four events of a modifier chord (modifier down, key down, key up, modifier up) by
// index. Nothing is posted when the pre-check says no or the deadline has passed. Once the modifier
// is down the key goes only while the guard agrees and the deadline holds, and the modifier is
// always released last. True when the key was posted.
bool guardedPost(const Clock& clock, const PreCheck& preCheck, const std::function<bool()>& guard,
                 const std::function<bool(int index)>& postEvent, double deadline);

} // namespace PolishSelectionConfirmation
} // namespace marlet
