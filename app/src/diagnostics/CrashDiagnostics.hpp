#pragma once

namespace marlet {

// The breadcrumb events of a launch record.
enum class CrashDiagnosticEvent {
    launch,
    accessibilityRequest,
    accessibilityGranted,
    accessibilityUnavailable,
    setupPaused,
    setupFinished,
    tapActivated,
    tapCreationFailed,
    tapTimeout,
    tapUserDisable,
    tapUnreportedDisable,
    tapRemoved,
    mainStall,
    cleanShutdown,
};

namespace CrashDiagnostics {

void beginLaunch();
// The last cleanup step of the process that owns the runtime.
void markCleanShutdown();
// Appends the event to the current launch record when there is one.
void record(CrashDiagnosticEvent event);

} // namespace CrashDiagnostics
} // namespace marlet
