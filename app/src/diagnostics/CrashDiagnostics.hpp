#pragma once

namespace marlet::CrashDiagnostics {

void beginLaunch();

} // namespace marlet::CrashDiagnostics
