#pragma once

#include "diagnostics/CrashDiagnosticSession.hpp"
#include "diagnostics/SystemCrashSummary.hpp"

#include <optional>
#include <string>

namespace marlet {

// The diagnostic report the person saves: the running launch, the earlier launch that did not end
// cleanly, and the system's crash summary of that launch. It is only ever written.
struct CrashReport {
    int schemaVersion = 1;
    CrashDiagnosticSession current;
    std::optional<CrashDiagnosticSession> previousUnclean;
    std::optional<SystemCrashSummary> systemCrash;

    CrashReport(CrashDiagnosticSession current, std::optional<CrashDiagnosticSession> previousUnclean,
                std::optional<SystemCrashSummary> systemCrash)
        : current(std::move(current)), previousUnclean(std::move(previousUnclean)),
          systemCrash(std::move(systemCrash)) {}

    // Pretty-printed UTF-8 JSON with the keys of every object sorted.
    std::string encoded() const;
};

} // namespace marlet
