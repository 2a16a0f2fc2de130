/*
 * Starts a helper process that builds the shader library, and remembers how long that took. A call
 * on the main thread compares the library's fingerprint and the last build time with the stored
 * ones and decides whether to run. The child is awaited on a utility queue, and its result returns
 * to the main queue to be stored for the next decision. A flag for the current launch stops a
 * second run.
 */
#include "dictation/MetalShaderWarmup.hpp"

#include "common/Log.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::MetalShaderWarmup {
namespace {

namespace fs = std::filesystem;

struct Launch {
    bool ran = false; // main thread only
};

Launch& launch() {
    return platform::Platform::current().shared<Launch>();
}

std::string readyLine(double milliseconds, Reason reason) {
    char line[160];
    // The raw name is copied into a std::string because %s needs a terminated string; the
    // temporary lives until the call ends.
    std::snprintf(line, sizeof line, "metal shader warmup: library ready in %.0f ms (%s, %s cache)",
                  milliseconds, std::string(reasonNames.rawValue(reason)).c_str(),
                  milliseconds >= coldMilliseconds ? "recompiled from a COLD" : "warm");
    return line;
}

// Runs only after a successful child, so a failure leaves the old values in place and a later
// launch can decide to try again.
void finish(const std::string& fingerprint, Reason reason, double milliseconds,
            platform::Defaults& defaults) {
    (void)defaults.set(runtimeKey, fingerprint);
    (void)defaults.set(millisecondsKey, milliseconds);
    Log::write(readyLine(milliseconds, reason));
}

} // namespace

fs::path libraryURL() {
    return NativePilotAssets::runtimeLibraryURL().parent_path() / libraryName;
}

std::optional<std::string> fingerprint(const fs::path& library) {
    struct stat info {};
    if (::stat(library.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // A library of 2048 bytes modified at second 1700000000 gives "2048-1700000000"; a change of
    // either number counts as a new library.
    return std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec);
}

// The order of the tests sets which reason wins. A run already made in this launch is tested
// before a dictation in flight, so it gives a final skip and not a postponement.
Decision decide(const std::optional<std::string>& fingerprint,
                const std::optional<std::string>& storedFingerprint, double storedMilliseconds,
                bool storedMillisecondsMissing, bool workerInUse, bool dictationInFlight,
                bool ranThisLaunch) {
    using Kind = Decision::Kind;
    if (!fingerprint) {
        return {Kind::skip, Reason::metalUnavailable};
    }
    if (!workerInUse) {
        return {Kind::skip, Reason::noWorkerToWarm};
    }
    if (ranThisLaunch) {
        return {Kind::skip, Reason::ranThisLaunch};
    }
    if (dictationInFlight) {
        return {Kind::postpone, Reason::dictationInFlight};
    }
    // The current fingerprint is present here, so a missing stored one compares unequal and leads
    // to a run.
    if (storedFingerprint == fingerprint) {
        // With the same library, a stored 1500 ms asks for another run, while 40 ms skips. A
        // missing or non-finite time does not count as cold.
        const bool cold = !storedMillisecondsMissing && std::isfinite(storedMilliseconds) &&
                          storedMilliseconds >= coldMilliseconds;
        return cold ? Decision{Kind::run, Reason::cacheWentCold} : Decision{Kind::skip, Reason::alreadyWarm};
    }
    return {Kind::run, Reason::installedOrUpgraded};
}

bool ranThisLaunch() {
    return launch().ran;
}

void runIfNeeded(bool dictationInFlight, bool workerInUse, platform::Defaults& defaults) {
    const std::optional<std::string> current = fingerprint(libraryURL());
    const std::optional<double> stored = defaults.doubleValue(millisecondsKey);
    const Decision decision = decide(current, defaults.string(runtimeKey), stored.value_or(0), !stored,
                                     workerInUse, dictationInFlight, launch().ran);
    // A postponement leaves the flag unset, so a later call in the same launch can still run.
    if (decision.kind != Decision::Kind::run) {
        return;
    }
    // Set before the work is queued, so a call made while the child is still running is skipped.
    // It stays set if the child fails.
    launch().ran = true;
    // A run is decided only with a fingerprint, so *current is valid. The defaults are captured by
    // reference and must outlive both queued tasks.
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async([fingerprint = *current, reason = decision.reason, &defaults] {
            if (const std::optional<double> milliseconds = runChild()) {
                platform::DispatchQueue::main().async([fingerprint, reason, ms = *milliseconds, &defaults] {
                    finish(fingerprint, reason, ms, defaults);
                });
            }
        });
}

std::optional<double> runChild() {
    // The child is pointed at the same folder that holds the fingerprinted library.
    return runChild(platform::Bundle::main().helpersPath() / "MarletNativeASRWorker",
                    libraryURL().parent_path());
}

std::optional<double> runChild(const fs::path& executable, const fs::path& runtimeFolder) {
    if (::access(executable.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    platform::Process::Options options;
    options.executable = executable.string();
    options.arguments = {"--warm-metal-shaders", "--runtime", runtimeFolder.string()};
    options.environment = platform::Environment::current().all();
    options.standardOutput = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return std::nullopt;
    }
    // The output is drained before the wait; in the other order a child that filled the pipe would
    // block, and the wait would not end.
    const auto output = launched->output.readToEnd();
    const platform::Process::Termination ended = launched->process->waitUntilExit();
    // Reason and code are both compared, so an end by a signal fails whatever its number.
    if (!output || ended != platform::Process::Termination{platform::Process::Termination::Reason::exit, 0}) {
        return std::nullopt;
    }
    return parseMilliseconds(*output);
}

std::optional<double> parseMilliseconds(std::string_view output) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = output.find_first_not_of(blanks);
    // Blank output must leave here, because substr with npos as its start would throw.
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view text = output.substr(first, output.find_last_not_of(blanks) - first + 1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to take up the whole trimmed text: "842.5\n" gives 842.5, while "842 ms"
    // gives none. from_chars does not skip leading blanks itself, hence the trimming.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace marlet::MetalShaderWarmup
