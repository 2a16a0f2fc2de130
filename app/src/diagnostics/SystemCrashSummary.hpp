#pragma once

#include "platform/foundation/Json.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/runtime/Date.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What survives of the system's crash report of one launch: the exception type, the signal and the
// positions and offsets of the crashing thread's frames in the app's own executable. No paths,
// symbols, registers or texts.
struct SystemCrashSummary {
    enum class Exception {
        badAccess,
        badInstruction,
        arithmetic,
        breakpoint,
        crash,
        resource,
        guardViolation,
        killed,
        corpse,
        unknown,
    };
    enum class Signal { segv, abrt, bus, ill, fpe, trap, kill, term, unknown };

    struct AppFrame {
        std::int64_t position = 0;
        std::string imageUUID; // canonical, lower case
        std::uint64_t imageOffset = 0;

        bool operator==(const AppFrame&) const = default;
    };

    static constexpr std::size_t maximumReportBytes = 8388608;

    Exception exception = Exception::unknown;
    Signal signal = Signal::unknown;
    std::vector<AppFrame> appFrames;

    // The summary of a report written by process `pid` between the two instants (both included), or
    // none for anything else: another app, process or time, broken JSON, more than 8 MiB.
    static std::optional<SystemCrashSummary> parse(std::string_view report, std::int64_t pid,
                                                   platform::Date notBefore, platform::Date notAfter);
    // The instant of a report's capture time in one of the system's four forms.
    static std::optional<platform::Date> captureDate(const std::optional<std::string>& text);

    platform::Json toJson() const;

    bool operator==(const SystemCrashSummary&) const = default;
};

inline constexpr platform::RawValues<SystemCrashSummary::Exception, 10> systemCrashExceptionNames{{{
    {SystemCrashSummary::Exception::badAccess, "EXC_BAD_ACCESS"},
    {SystemCrashSummary::Exception::badInstruction, "EXC_BAD_INSTRUCTION"},
    {SystemCrashSummary::Exception::arithmetic, "EXC_ARITHMETIC"},
    {SystemCrashSummary::Exception::breakpoint, "EXC_BREAKPOINT"},
    {SystemCrashSummary::Exception::crash, "EXC_CRASH"},
    {SystemCrashSummary::Exception::resource, "EXC_RESOURCE"},
    {SystemCrashSummary::Exception::guardViolation, "EXC_GUARD"},
    {SystemCrashSummary::Exception::killed, "EXC_KILLED"},
    {SystemCrashSummary::Exception::corpse, "EXC_CORPSE_NOTIFY"},
    {SystemCrashSummary::Exception::unknown, "unknown"},
}}};

inline constexpr platform::RawValues<SystemCrashSummary::Signal, 9> systemCrashSignalNames{{{
    {SystemCrashSummary::Signal::segv, "SIGSEGV"},
    {SystemCrashSummary::Signal::abrt, "SIGABRT"},
    {SystemCrashSummary::Signal::bus, "SIGBUS"},
    {SystemCrashSummary::Signal::ill, "SIGILL"},
    {SystemCrashSummary::Signal::fpe, "SIGFPE"},
    {SystemCrashSummary::Signal::trap, "SIGTRAP"},
    {SystemCrashSummary::Signal::kill, "SIGKILL"},
    {SystemCrashSummary::Signal::term, "SIGTERM"},
    {SystemCrashSummary::Signal::unknown, "unknown"},
}}};

} // namespace marlet
