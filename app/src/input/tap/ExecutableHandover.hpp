#pragma once

#include "input/tap/ExecutableHandoverPolicy.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

// The handover of a copy whose executable was replaced on disk: once that is safe it starts the
// waiting shell that opens the installed copy and quits. Main thread, from the tap health check.
namespace marlet::ExecutableHandover {

// What the handover reaches above the input area; the shell gives the live ones, a test its own.
struct Effects {
    std::function<std::optional<std::filesystem::path>()> executablePath;
    std::function<bool(const std::filesystem::path&)> isExecutable;
    // Starts the waiting shell for the main bundle and this process; false when it did not start.
    std::function<bool()> startRelaunch;
    std::function<int()> remainderRecordCount;
    std::function<void(std::string_view reason)> serviceExit;

    static Effects live();
};

// Quits this copy for the installed one when that is safe, or returns.
void attempt(bool busy, int pendingTails, double now, const Effects& effects = Effects::live());
bool keepsTapWhileBusy(bool busy, double now);
bool handoverStarted();
const ExecutableHandoverPolicy& policy();

} // namespace marlet::ExecutableHandover
