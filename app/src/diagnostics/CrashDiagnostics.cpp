#include "diagnostics/CrashDiagnostics.hpp"

namespace marlet::CrashDiagnostics {

// Least body: crash records are not kept yet, so there is no record to append to.
void beginLaunch() {}
void record(CrashDiagnosticEvent) {}
void markCleanShutdown() {}

} // namespace marlet::CrashDiagnostics
