/*
 * Runs the voice splitter tool as a child process with a deadline and a private folder, and stops
 * it when the app quits or after an earlier app died. Before a launch, runTool verifies the
 * installed models, and bad ones are removed and may be fetched again. A running tool is noted
 * twice: in a locked map that stopAll uses, and in a file on disk that stopOrphans reads at a
 * later launch. Both notes are dropped by forget once the run is over. The outcome kind tells the
 * caller how the run ended.
 */
#include "meetings/voices/VoiceSplitter.hpp"

#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "meetings/voices/VoiceSplitterInstaller.hpp"
#include "meetings/voices/VoiceSplitterLedger.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/ProcessTable.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace marlet::VoiceSplitter {

namespace fs = std::filesystem;
using platform::Files;
using platform::Process;
using OutcomeKind = RunOutcome::Kind;

namespace {

inline constexpr double killGraceSeconds = 5;

// The tools this process runs, so quit can kill them with what they started.
struct RunningTools {
    // Guards the map, which the threads running tools and the one calling stopAll share.
    std::mutex lock;
    // The shared pointer keeps a process object alive for stopAll even if its run calls forget in
    // the meantime.
    std::map<pid_t, std::shared_ptr<Process>> tools;
};

RunningTools& runningTools() {
    // Never deleted, so the map stays valid for threads that still use it while the program exits.
    static RunningTools* tools = new RunningTools;
    return *tools;
}

// One file per running tool: its pid and start, and the pid and start of the app that started it.
// A crashed app's tool may be adopted by any subreaper, so its parent says nothing; these files
// let the next launch find it.
fs::path runningRecordsFolder(const fs::path& support) {
    return support / "running";
}

// Each pid is stored with its start time because the system reuses pids. The number alone could
// point to an unrelated process later.
struct ToolRecord {
    pid_t tool = 0;
    std::uint64_t toolStart = 0;
    pid_t app = 0;
    std::uint64_t appStart = 0;
};

// All four numbers must be present. A record that lacks one is treated as unreadable, and
// stopOrphans then deletes it without killing anything.
std::optional<ToolRecord> readToolRecord(const fs::path& file) {
    auto text = Files::read(file, 4096);
    if (!text) {
        return std::nullopt;
    }
    auto json = platform::parseJson(*text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    auto number = [&](const char* key) { return platform::jsonDouble(*json, key); };
    auto tool = number("tool"), toolStart = number("toolStart"), app = number("app"),
         appStart = number("appStart");
    if (!tool || !toolStart || !app || !appStart) {
        return std::nullopt;
    }
    return ToolRecord{static_cast<pid_t>(*tool), static_cast<std::uint64_t>(*toolStart),
                      static_cast<pid_t>(*app), static_cast<std::uint64_t>(*appStart)};
}

// Failure here is only logged and the run goes on, but a later launch could not find this tool
// after a crash. The file is named after the tool's pid, which lets forget remove it without
// reading it.
void writeToolRecord(const fs::path& support, pid_t tool) {
    const auto folder = runningRecordsFolder(support);
    auto toolStart = platform::ProcessTable::startTime(tool);
    auto appStart = platform::ProcessTable::startTime(::getpid());
    if (!toolStart || !appStart || !Files::createPrivateFolder(folder)) {
        Log::write("voice splitter: the running tool could not be recorded for a later launch");
        return;
    }
    platform::Json record = {
        {"tool", tool}, {"toolStart", *toolStart}, {"app", ::getpid()}, {"appStart", *appStart}};
    if (!Files::writeAtomically(folder / std::to_string(tool), platform::dumpJson(record))) {
        Log::write("voice splitter: the running tool could not be recorded for a later launch");
    }
}

// A process that is gone has no start time, and that never equals the stored one. Pids of 1 and
// below are turned away because stopOrphans negates the pid for kill, where 0 and -1 would reach
// far more than one tool.
bool isSameProcess(pid_t pid, std::uint64_t start) {
    return pid > 1 && platform::ProcessTable::startTime(pid) == start;
}

// Call this only after the tool has been dealt with, since from here on neither stopAll nor a
// later launch can find it. The lock is released before the file is touched.
void forget(const std::shared_ptr<Process>& process, const fs::path& support) {
    auto& running = runningTools();
    {
        std::lock_guard guard(running.lock);
        running.tools.erase(process->processIdentifier());
    }
    removeQuietly(runningRecordsFolder(support) / std::to_string(process->processIdentifier()));
}

} // namespace

RunOutcome runTool(const fs::path& tool, const VoiceSplitterArtifact& artifact, const fs::path& support,
                   const VoiceSplitterManifest::Files& files, bool available, platform::Defaults& defaults,
                   const RepairAction& repair, double deadline, const ArgumentsBuilder& arguments,
                   const std::function<void(const fs::path&)>& read) {
    if (!available) {
        return {OutcomeKind::absent, {}};
    }
    auto models = installedModels(artifact, support);
    if (!models) {
        return {OutcomeKind::absent, {}};
    }
    // The models are checked on each run and not just after installing, so files changed on disk
    // since then do not reach the tool.
    if (auto problem = verifyModels(*models, files)) {
        removeModels(artifact.version, support);
        // The repair is claimed once and the claim is cleared below after a run with exit status
        // 0. Models that turn out bad again before such a run are removed and the refusal is
        // recorded, which keeps a bad download from repeating forever.
        if (claimRepair(artifact.version, defaults)) {
            Log::write("voice splitter: refused: the installed models - " + *problem +
                       "; they are removed and fetched again now");
            // An empty action falls back to the background install.
            repair ? repair() : repairInBackground();
        } else {
            VoiceSplitterLedger{defaults}.recordRefusal(artifact.version, platform::Clock::active().now());
            Log::write("voice splitter: refused: the installed models again - " + *problem +
                       "; they are removed, the far side keeps one label");
        }
        return {OutcomeKind::refused, *problem};
    }
    const auto temporary = temporaryDirectory(support);
    const auto runFolder = temporary / platform::Crypto::uuidString();
    // The folder above the run folder gets the private mode as well. If either step fails, the
    // tool is not started.
    if (!Files::createPrivateFolder(runFolder) || !Files::setMode(temporary, Files::privateFolderMode)) {
        return {OutcomeKind::interrupted, "its temporary directory cannot be created"};
    }
    Process::Options options;
    options.executable = tool.string();
    options.arguments = arguments(*models, runFolder);
    // The environment is built from scratch, so nothing of the app's own variables leaks in. The
    // temporary paths point into the run folder, so what the tool leaves there is removed with it.
    options.environment = {{"HOME", Files::home().string()},
                           {"PATH", "/usr/bin:/bin"},
                           {"TMPDIR", runFolder.string() + "/"},
                           {"MARLET_VOICE_SPLITTER_TMPDIR", runFolder.string()}};
    auto launched = Process::launch(options);
    if (!launched) {
        removeQuietly(runFolder);
        return {OutcomeKind::interrupted, "the tool did not start"};
    }
    auto process = launched->process;
    {
        // Registered before the wait starts, because the wait may last the whole deadline and
        // stopAll must be able to reach the tool during it.
        auto& running = runningTools();
        std::lock_guard guard(running.lock);
        running.tools.emplace(process->processIdentifier(), process);
    }
    writeToolRecord(support, process->processIdentifier());
    auto end = process->waitUntilExit(deadline);
    if (!end) {
        // The second wait gives the killed tool up to five seconds to go before its record and
        // folder are removed.
        process->kill();
        process->waitUntilExit(killGraceSeconds);
        Log::write(formatString(
            "voice splitter: stopped at its deadline of %.0f s - the far side keeps one label", {deadline}));
        forget(process, support);
        removeQuietly(runFolder);
        return {OutcomeKind::timedOut, {}};
    }
    RunOutcome outcome{OutcomeKind::finished, {}};
    // An end by signal, as when the tool is killed from outside, is kept apart from an error
    // status of its own: status 3 gives failed, signal 9 gives interrupted.
    if (end->reason == Process::Termination::Reason::uncaughtSignal) {
        outcome = {OutcomeKind::interrupted, "signal " + std::to_string(end->status)};
    } else if (end->status != 0) {
        outcome = {OutcomeKind::failed, "exit status " + std::to_string(end->status)};
    } else {
        clearRepair(defaults);
        // Only a zero status gets its output read, and that must happen before the run folder is
        // removed below.
        read(runFolder);
    }
    // What the tool started may outlive it; it goes with the run.
    process->kill();
    forget(process, support);
    removeQuietly(runFolder);
    return outcome;
}

// The install is queued on the main queue, so the run that found the bad models returns without
// waiting for it.
void repairInBackground() {
    platform::DispatchQueue::main().async([] {
        VoiceSplitterInstaller::Dependencies repair;
        repair.assumeRecording = true;
        VoiceSplitterInstaller::shared()->install(
            "the installed models were changed", VoiceSplitterArtifact::pinned(), supportDirectory(),
            VoiceSplitterManifest::files(), std::nullopt, isSupportedSystem(), platform::Defaults::standard(),
            repair);
    });
}

// The list is copied under the lock and the kills happen outside it, so a run that ends at the
// same time can still enter forget. The map is left alone, since each run removes its own entry.
void stopAll() {
    std::vector<std::shared_ptr<Process>> tools;
    {
        auto& running = runningTools();
        std::lock_guard guard(running.lock);
        for (const auto& [pid, process] : running.tools) {
            tools.push_back(process);
        }
    }
    for (const auto& process : tools) {
        process->kill();
    }
}

// Kills tools whose app is gone and returns their pids. Records of this process and of other
// running apps are left in place, while stale and unreadable ones are deleted whether or not a
// kill took place.
std::vector<pid_t> stopOrphans(const fs::path& tool, const fs::path& support) {
    std::vector<pid_t> killed;
    const auto folder = runningRecordsFolder(support);
    if (!isUsableDirectory(support) || !isUsableDirectory(folder)) {
        return killed;
    }
    std::error_code error;
    // If the tool's path cannot be resolved, nothing is killed, because the executable could not
    // be compared. Stale records are still cleared.
    const auto resolvedTool = fs::canonical(tool, error);
    for (const auto& name : Files::list(folder).value_or(std::vector<std::string>{})) {
        auto record = readToolRecord(folder / name);
        if (record && record->app != ::getpid() && isSameProcess(record->app, record->appStart)) {
            continue; // its app still runs and stops it itself
        }
        // The kill comes last, after the start time and the executable both match. The negative
        // pid signals the whole process group, which takes the tool's own children too.
        if (record && record->app != ::getpid() && isSameProcess(record->tool, record->toolStart) && !error &&
            platform::ProcessTable::isOwnProcess(record->tool, resolvedTool) &&
            ::kill(-record->tool, SIGKILL) == 0) {
            killed.push_back(record->tool);
        }
        // A record of this very process may belong to a tool that is running now, so it stays for
        // forget to remove.
        if (!record || record->app != ::getpid()) {
            removeQuietly(folder / name);
        }
    }
    return killed;
}

// Orphans are stopped first, then leftovers are removed.
void cleanUpAtLaunch(const fs::path& support) {
    auto killed = stopOrphans(toolURL(), support);
    if (!killed.empty()) {
        std::string pids;
        for (auto pid : killed) {
            pids += (pids.empty() ? "" : ", ") + std::to_string(pid);
        }
        Log::write("voice splitter: stopped " + std::to_string(killed.size()) +
                   " tool(s) left running by an earlier Marlet (pid " + pids + ")");
    }
    if (!isUsableDirectory(support)) {
        return;
    }
    // Unpack folders and model archives are deleted by name alone, without asking whether they are
    // in use. This therefore has to run before an install begins.
    for (const auto& name : Files::list(support).value_or(std::vector<std::string>{})) {
        if (name.starts_with(".unpack-") ||
            (name.starts_with("voice-splitter-models-") && name.ends_with(".tar.gz"))) {
            removeQuietly(support / name);
        }
    }
}

} // namespace marlet::VoiceSplitter
