#include "diagnostics/CrashDiagnostics.hpp"

namespace marlet::CrashDiagnostics {

// Crash records are not kept yet.
void beginLaunch() {}

} // namespace marlet::CrashDiagnostics
