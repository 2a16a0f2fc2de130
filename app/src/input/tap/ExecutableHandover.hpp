#pragma once

#include "input/tap/ExecutableHandoverPolicy.hpp"
#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

// The handover of a copy whose executable was replaced on disk: once that is safe it starts the
// installed copy as its new one and quits once that came up; the main thread never waits for it. Main
// thread, from the tap health check.
namespace marlet::ExecutableHandover {

// What the handover reaches above the input area; the shell gives the live ones, a test its own.
struct Effects {
    std::function<std::optional<std::filesystem::path>()> executablePath;
    std::function<bool(const std::filesystem::path&)> isExecutable;
    // Starts the installed copy as the new one of this process and tells, on the main queue, whether
    // it came up.
    std::function<void(std::function<void(bool cameUp)>)> startRelaunch;
    std::function<int()> remainderRecordCount;
    std::function<void(std::string_view reason)> serviceExit;

    static Effects live();
};

// Starts the installed copy when that is safe, and quits this one once it came up; one attempt at a
// time. Never to the executable `refuse` named while it stands at the path.
void attempt(bool busy, int pendingTails, double now, const Effects& effects = Effects::live());
// Whether the tap stays although the executable was replaced: while work is busy (the policy's
// grace), and while what stands at the path is one whose copy did not run, so that this copy, the
// one Marlet that works, keeps its keys.
bool keepsTapWhileBusy(bool busy, double now);
// A copy of the executable `installed` came up and did not run its launch to its end (its keeper
// started this one again): no handover goes to it while it stands at the path.
void refuse(const platform::FileIdentity& installed);
bool handoverStarted();
const ExecutableHandoverPolicy& policy();

} // namespace marlet::ExecutableHandover
