#include "recognition/Orphans.hpp"

#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"

#include <cctype>
#include <csignal>
#include <mutex>

namespace marlet::Orphans {
namespace {

constexpr std::string_view sidecarNames[] = {"whisper-server", "fixup-daemon"};
// Where a bundle keeps its side processes: the system's place, and this build's helper folder.
constexpr std::string_view bundleFolders[] = {".app/Contents/MacOS/", ".app/Contents/Helpers/"};

struct HungRun {
    std::mutex lock;
    std::shared_ptr<platform::Process> process;
};

HungRun& hungRun() {
    return platform::Platform::current().shared<HungRun>();
}

std::string_view lastComponent(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool startsWithMarlet(std::string_view component, bool ignoringCase) {
    std::string head(component.substr(0, 6));
    if (ignoringCase) {
        for (char& c : head) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return head == (ignoringCase ? "marlet" : "Marlet");
}

// Whether `executable` ends in `ending` and what precedes it ends in a folder named like the app.
bool endsInAppFolder(std::string_view executable, const std::string& ending, bool ignoringCase) {
    if (!executable.ends_with(ending)) {
        return false;
    }
    return startsWithMarlet(lastComponent(executable.substr(0, executable.size() - ending.size())),
                            ignoringCase);
}

struct Reading {
    platform::Semaphore done;
    std::optional<std::string> output;
};

std::optional<std::string> runTable(double timeout) {
    platform::Process::Options options;
    options.executable = "/bin/ps";
    options.arguments = {"-eo", "pid=,ppid=,rss=,command="};
    options.standardOutput = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return std::nullopt;
    }
    auto reading = std::make_shared<Reading>();
    auto output = std::make_shared<platform::FileHandle>(std::move(launched->output));
    platform::DispatchQueue::global(platform::QualityOfService::utility).async([reading, output] {
        auto bytes = output->readToEnd();
        reading->output = bytes ? std::optional(std::move(*bytes)) : std::nullopt;
        reading->done.signal();
    });
    if (!reading->done.waitFor(timeout)) {
        launched->process->terminate();
        std::lock_guard guard(hungRun().lock);
        hungRun().process = launched->process;
        Log::write("health: /bin/ps did not answer in " + std::to_string(static_cast<long long>(timeout)) +
                   " s - leaving it behind and starting no new one while it lives");
        return std::nullopt;
    }
    launched->process->waitUntilExit();
    if (!reading->output || !platform::Text::isValidUtf8(*reading->output)) {
        return std::nullopt;
    }
    return reading->output;
}

} // namespace

std::optional<std::string> processTable(double timeout) {
    {
        auto& hung = hungRun();
        std::lock_guard guard(hung.lock);
        if (hung.process && hung.process->isRunning()) {
            return std::nullopt;
        }
        hung.process.reset();
    }
    bool onMain = platform::Thread::isMainThread();
    if (onMain) {
        MainStallWatch::noteMainThreadActivity(tableActivity);
    }
    auto table = runTable(timeout);
    if (onMain) {
        MainStallWatch::clearMainThreadActivity();
    }
    return table;
}

std::vector<ProcRow> parse(std::string_view table) {
    return platform::ProcessTable::parse(table);
}

std::vector<pid_t> abandoned(const std::vector<ProcRow>& rows, pid_t ownPid) {
    std::vector<pid_t> pids;
    for (const auto& row : rows) {
        if (row.ppid == 1 && row.pid > 1 && row.pid != ownPid && isSidecar(row.command)) {
            pids.push_back(row.pid);
        }
    }
    return pids;
}

std::string_view executablePart(std::string_view command) {
    command = command.substr(0, command.find(" -"));
    return command.substr(0, command.find(" /"));
}

bool isSidecar(std::string_view command) {
    std::string_view executable = executablePart(command);
    for (std::string_view name : sidecarNames) {
        if (endsInAppFolder(executable, "/release/" + std::string(name), true)) {
            return true;
        }
        for (std::string_view folder : bundleFolders) {
            if (endsInAppFolder(executable, std::string(folder) + std::string(name), false)) {
                return true;
            }
        }
    }
    return false;
}

bool killAbandoned(const ProcRow& row) {
    if (!platform::ProcessTable::isOwnProcess(row.pid, std::string(executablePart(row.command)))) {
        return false;
    }
    return ::kill(row.pid, SIGKILL) == 0;
}

// Least body: the launch-time sweep of side processes left by earlier launches is not built yet.
void sweep() {}

} // namespace marlet::Orphans
