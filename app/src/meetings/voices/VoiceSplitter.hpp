#pragma once

#include "meetings/voices/VoiceSplitterFiles.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace marlet::platform {
class Defaults;
} // namespace marlet::platform

namespace marlet::VoiceSplitter {

// How one run of the speaker-separation tool ended.
struct RunOutcome {
    enum class Kind { refused, failed, interrupted, finished, absent, timedOut };

    Kind kind;
    std::string reason; // the problem of `refused`, "exit status N", or why it was interrupted

    bool operator==(const RunOutcome&) const = default;
};

using ArgumentsBuilder = std::function<std::vector<std::string>(const std::filesystem::path& models,
                                                                const std::filesystem::path& runFolder)>;
using RepairAction = std::function<void()>;

// One guarded run: the models checked against the file table, a private run folder, exactly four
// environment variables, null streams, the tool and everything it started killed at the deadline.
// `read` sees the run folder before it goes, only after the tool exited with status 0. Blocks.
RunOutcome runTool(const std::filesystem::path& tool, const VoiceSplitterArtifact& artifact,
                   const std::filesystem::path& support, const VoiceSplitterManifest::Files& files,
                   bool available, platform::Defaults& defaults, const RepairAction& repair, double deadline,
                   const ArgumentsBuilder& arguments,
                   const std::function<void(const std::filesystem::path&)>& read);

template <class Value>
std::pair<RunOutcome, std::optional<Value>>
run(const std::filesystem::path& tool, const VoiceSplitterArtifact& artifact,
    const std::filesystem::path& support, const VoiceSplitterManifest::Files& files, bool available,
    platform::Defaults& defaults, const RepairAction& repair, double deadline,
    const ArgumentsBuilder& arguments,
    const std::function<std::optional<Value>(const std::filesystem::path&)>& reader) {
    std::optional<Value> value;
    auto outcome = runTool(tool, artifact, support, files, available, defaults, repair, deadline, arguments,
                           [&](const std::filesystem::path& folder) { value = reader(folder); });
    return {outcome, outcome.kind == RunOutcome::Kind::finished ? std::move(value) : std::nullopt};
}

// The repair used when a caller names none: the installer fetches the models again at once.
void repairInBackground();
// SIGKILL to every running tool this process started, with what each of them started (at quit).
void stopAll();
// Stops tools left by an app that is gone and removes leftover downloads and staging folders.
void cleanUpAtLaunch(const std::filesystem::path& support);
// Kills the tools recorded in the support folder whose app has gone, whoever adopted them; their
// pids.
std::vector<pid_t> stopOrphans(const std::filesystem::path& tool, const std::filesystem::path& support);

} // namespace marlet::VoiceSplitter
