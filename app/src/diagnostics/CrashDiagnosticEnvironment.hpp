#pragma once

#include "platform/foundation/Json.hpp"
#include "platform/foundation/RawValues.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// `text` when it is at most 64 bytes of UTF-8 and `pattern` matches all of it; otherwise nothing.
std::optional<std::string> validatedDiagnosticValue(const std::optional<std::string>& text,
                                                    std::string_view pattern);

// What a launch ran on. Only `make` builds one, so every field keeps its rules: versions and the
// commit match their patterns, the commit is lower case, the memory is 1...1024 GiB; a field that
// would break a rule is absent. Feedback diagnostics reuse it.
struct CrashDiagnosticEnvironment {
    enum class Architecture { arm64, x86_64, unknown };

    static constexpr std::string_view versionPattern = "[0-9]{1,4}(\\.[0-9]{1,4}){0,3}";
    static constexpr std::string_view commitPattern = "[a-fA-F0-9]{7,40}";
    static constexpr std::int64_t largestMemoryGiB = 1024;

    std::optional<std::string> appVersion;
    std::optional<std::string> buildCommit;
    std::optional<std::string> osVersion;
    Architecture architecture = Architecture::unknown;
    std::optional<std::int64_t> memoryGiB;

    static CrashDiagnosticEnvironment make(const std::optional<std::string>& appVersion,
                                           const std::optional<std::string>& buildCommit,
                                           const std::optional<std::string>& osVersion,
                                           Architecture architecture, std::optional<std::int64_t> memoryGiB);
    // The running build (the main bundle's Info values) on this machine.
    static CrashDiagnosticEnvironment current();
    CrashDiagnosticEnvironment sanitized() const;

    platform::Json toJson() const;
    // Absent when a key has the wrong type or the architecture is not one of the three.
    static std::optional<CrashDiagnosticEnvironment> fromJson(const platform::Json& json);

    bool operator==(const CrashDiagnosticEnvironment&) const = default;
};

inline constexpr platform::RawValues<CrashDiagnosticEnvironment::Architecture, 3> architectureNames{{{
    {CrashDiagnosticEnvironment::Architecture::arm64, "arm64"},
    {CrashDiagnosticEnvironment::Architecture::x86_64, "x86_64"},
    {CrashDiagnosticEnvironment::Architecture::unknown, "unknown"},
}}};

} // namespace marlet
