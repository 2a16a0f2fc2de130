#pragma once

#include "accessibility/TextWriteTrace.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// One paste through the clipboard, shared by its delayed steps, its read report and the restore
// guard of its lease. Times are system uptime in seconds.
struct ClipboardInsertionState {
    std::optional<double> sentAt;   // when Command-V was posted
    std::optional<double> readDate; // when the published text was first read
    bool lazyProvider = true;       // false after the eager fallback
    std::optional<std::int64_t> ownChangeCount;
    bool leftForeignWrite = false; // the restore was skipped for another application's write
    TextWriteTraceToken trace;
    std::string app; // the front application when the paste began; "?" without one
};

} // namespace marlet
