#pragma once

#include "diagnostics/CrashDiagnosticEnvironment.hpp"
#include "diagnostics/CrashDiagnosticEvent.hpp"
#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace marlet {

// One breadcrumb: the event and the whole seconds from the launch to its recording.
struct CrashDiagnosticEntry {
    CrashDiagnosticEvent event = CrashDiagnosticEvent::launch;
    std::int64_t secondsSinceLaunch = 0;

    bool operator==(const CrashDiagnosticEntry&) const = default;
};

// The record of one launch: what it ran on, its breadcrumbs oldest first, and whether it ended
// through the normal termination path.
struct CrashDiagnosticSession {
    static constexpr std::size_t maximumEvents = 64;
    static constexpr std::int64_t maximumSecondsSinceLaunch = 604800;

    CrashDiagnosticEnvironment environment;
    std::vector<CrashDiagnosticEntry> events;
    bool cleanShutdown = false;

    // The environment validated again; of the events the last 64, then only those within 0...7 days.
    CrashDiagnosticSession sanitized() const;

    platform::Json toJson() const;
    // Absent when a required key is missing, a value has the wrong type or a text is not one listed.
    static std::optional<CrashDiagnosticSession> fromJson(const platform::Json& json);

    bool operator==(const CrashDiagnosticSession&) const = default;
};

} // namespace marlet
