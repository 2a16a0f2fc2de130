#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "stayawake/StayAwake.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the keep-awake files share: the process-wide state and the steps of each mode.
namespace marlet::StayAwake::detail {

enum class Lid { closed, open, unknown };

// Main thread only.
struct State {
    std::uint32_t systemAssertion = 0;
    std::uint32_t displayAssertion = 0;
    std::shared_ptr<platform::Timer> checkTimer;
    std::shared_ptr<platform::Timer> lidTimer;
    std::shared_ptr<platform::WorkItem> lidCheck;
    Lid lastLid = Lid::unknown;
    platform::NotificationCenter::Token wakeObserver;
    platform::NotificationCenter::Token sleepObserver;
};

State& state();
// Wall time in seconds since 1970.
double now();
// The deadline of an arming that starts now: now + hours, or 0 for until turned off.
double deadlineFromNow();
// "yes", "no", or "no lid" for an unknown flag.
std::string lidWord(std::optional<bool> flag);
// The deadline as a time of day on the person's clock.
std::string clockTime(double until);

void releaseDisplay();
void releaseSystem();
bool holdDisplay();

void armLocal(const ArmCompletion& completion);
void disarmLocal();
bool restoreLocal();
void armDaemon(const ArmCompletion& completion);
void disarmDaemon();
bool restoreDaemon();

} // namespace marlet::StayAwake::detail
