#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/RawValues.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The warm-up of the recogniser's GPU shader library in a child process, run once while nothing
// needs the machine, and skipped at later launches while the shader cache is known to be warm.
namespace MetalShaderWarmup {

enum class Reason {
    metalUnavailable,
    noWorkerToWarm,
    installedOrUpgraded,
    cacheWentCold,
    alreadyWarm,
    ranThisLaunch,
    dictationInFlight,
};

inline constexpr platform::RawValues<Reason, 7> reasonNames{{{
    {Reason::metalUnavailable, "metalUnavailable"},
    {Reason::noWorkerToWarm, "noWorkerToWarm"},
    {Reason::installedOrUpgraded, "installedOrUpgraded"},
    {Reason::cacheWentCold, "cacheWentCold"},
    {Reason::alreadyWarm, "alreadyWarm"},
    {Reason::ranThisLaunch, "ranThisLaunch"},
    {Reason::dictationInFlight, "dictationInFlight"},
}}};

struct Decision {
    enum class Kind { run, skip, postpone };
    Kind kind;
    Reason reason;

    bool operator==(const Decision&) const = default;
};

inline constexpr std::string_view runtimeKey = "metalShaderWarmupRuntime";
inline constexpr std::string_view millisecondsKey = "metalShaderWarmupMilliseconds";
// A library build this long or longer came from a cold shader cache.
inline constexpr double coldMilliseconds = 1000;
inline constexpr std::string_view libraryName = "libggml-metal.so";

// The ggml Metal library beside the worker's streaming runtime library.
std::filesystem::path libraryURL();
// "<size in bytes>-<modification time in whole seconds>"; none when either cannot be read.
std::optional<std::string> fingerprint(const std::filesystem::path& library);
Decision decide(const std::optional<std::string>& fingerprint,
                const std::optional<std::string>& storedFingerprint, double storedMilliseconds,
                bool storedMillisecondsMissing, bool workerInUse, bool dictationInFlight, bool ranThisLaunch);
// Whether a warm-up child was started in this run of the app.
bool ranThisLaunch();
// Decides on the main thread and on a run builds the library in the worker's warm-up mode on a
// utility queue; the result is stored and logged back on the main queue.
void runIfNeeded(bool dictationInFlight, bool workerInUse, platform::Defaults& defaults);
// The milliseconds the child reports, or none when it fails; blocks until it ends.
std::optional<double> runChild();
std::optional<double> runChild(const std::filesystem::path& executable,
                               const std::filesystem::path& runtimeFolder);
// The child's whole output as a number in milliseconds.
std::optional<double> parseMilliseconds(std::string_view output);

} // namespace MetalShaderWarmup
} // namespace marlet
