#pragma once

#include "platform/desktop/RunningApplication.hpp"
#include "shell/LaunchPresentationRequest.hpp"
#include "shell/SingleInstanceLock.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet {

// The launch's claim of the single-instance lock. A second copy reads the owner from the lock
// file, forwards an explicit presentation request to it and quits; a copy that got the lock still
// looks for an older copy that runs without it and quits in its favour.
namespace SingleInstanceClaim {

inline constexpr double olderCopyScan = 0.75;
inline constexpr double olderCopyScanStep = 0.01;

// The time the launch blocks on while it scans; a test gives its own.
struct Clock {
    std::function<double()> uptime;
    SingleInstanceLock::Pause pause;

    // Real time: the scan blocks the launch, whatever clock the platform runs on.
    static Clock real();
};

// True when the launch may go on with the lock stored in `lock` (also when its owner could not be
// written: a full disk is then the launch's notice); false when the service exit has been requested (a
// duplicate, an older copy), or, without the lock, marked as failed with the launch's notice set
// (LaunchNotice::stopsLaunch).
// `opened` runs once the lock file is open, before the lock is tried (SingleInstanceLock::acquire).
bool claim(LaunchPresentationRequest presentation, std::unique_ptr<SingleInstanceLock>& lock,
           const Clock& clock = Clock::real(), const std::function<void()>& opened = {});
void forwardPresentation(const platform::RunningApplication& application,
                         std::string_view ownerBundleIdentifier, LaunchPresentationRequest presentation);
// The lowest process id among the other copies that own a key tap, seen by scans over 0.75 s.
std::optional<platform::RunningApplication> findOlderCopyWithoutLock(const Clock& clock = Clock::real());

} // namespace SingleInstanceClaim
} // namespace marlet
