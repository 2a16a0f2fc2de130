#pragma once

#include "diagnostics/CrashDiagnosticEnvironment.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The technical details that go with a message when the person allows it: the same values, under
// the same rules, as a crash record's environment.
struct FeedbackDiagnostics {
    using Architecture = CrashDiagnosticEnvironment::Architecture;

    std::optional<std::string> appVersion;
    std::optional<std::string> buildCommit; // lower-case hexadecimal
    std::optional<std::string> osVersion;   // major.minor.patch
    Architecture architecture = Architecture::unknown;
    std::optional<std::int64_t> memoryGiB;

    // The running build on this machine.
    static FeedbackDiagnostics current();
    // Field by field, each value kept only when it passes the environment's rules.
    static FeedbackDiagnostics fromEnvironment(const CrashDiagnosticEnvironment& environment);
    // The form's preview of the details: a line each for what is known, the architecture always.
    std::vector<std::string> summaryLines() const;

    bool operator==(const FeedbackDiagnostics&) const = default;
};

} // namespace marlet
