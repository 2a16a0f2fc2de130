#include "recognition/Orphans.hpp"

#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"
#include "platform/foundation/TcpListeners.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace marlet::Orphans {
namespace {

constexpr std::string_view sidecarNames[] = {"whisper-server", "fixup-daemon"};
constexpr std::string_view developmentScripts[] = {"server_ct2.py", "server.py"};
constexpr std::string_view bundleFolder = ".app/Contents/MacOS/";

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

// What the reader of a run hands over once the program has ended.
struct Reading {
    platform::Semaphore done;
    std::optional<std::string> output;
    platform::Process::Termination termination{};
};

// The blank-separated words of a command line.
std::vector<std::string_view> words(std::string_view command) {
    std::vector<std::string_view> found;
    for (std::size_t at = 0; (at = command.find_first_not_of(' ', at)) != std::string_view::npos;) {
        std::size_t end = std::min(command.find(' ', at), command.size());
        found.push_back(command.substr(at, end - at));
        at = end;
    }
    return found;
}

bool isDevelopmentScript(std::string_view command) {
    auto all = words(command);
    for (std::string_view script : developmentScripts) {
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (endsInAppFolder(all[i], "/corrector/" + std::string(script), true)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::optional<std::string>
runProcess(const std::string& path, const std::vector<std::string>& arguments, double timeout,
           const std::function<void(std::shared_ptr<platform::Process>)>& onTimeout) {
    platform::Process::Options options;
    options.executable = path;
    options.arguments = arguments;
    options.standardOutput = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return std::nullopt;
    }
    auto reading = std::make_shared<Reading>();
    auto output = std::make_shared<platform::FileHandle>(std::move(launched->output));
    // A program can close its output and live on: its output counts once it has ended.
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async([reading, output, process = launched->process] {
            auto bytes = output->readToEnd();
            reading->termination = process->waitUntilExit();
            reading->output = bytes ? std::optional(std::move(*bytes)) : std::nullopt;
            reading->done.signal();
        });
    if (!reading->done.waitFor(timeout)) {
        launched->process->terminate();
        if (onTimeout) {
            onTimeout(launched->process);
        }
        return std::nullopt;
    }
    if (reading->termination.reason == platform::Process::Termination::Reason::uncaughtSignal) {
        Log::write("health: " + path + " ended by signal " + std::to_string(reading->termination.status) +
                   " - its output is not used");
        return std::nullopt;
    }
    if (!reading->output || !platform::Text::isValidUtf8(*reading->output)) {
        return std::nullopt;
    }
    return reading->output;
}

std::optional<std::string> runUnlessHung(const std::string& path, const std::vector<std::string>& arguments,
                                         double timeout) {
    {
        auto& hung = hungRun();
        std::lock_guard guard(hung.lock);
        if (hung.process && hung.process->isRunning()) {
            return std::nullopt;
        }
        hung.process.reset();
    }
    return runProcess(path, arguments, timeout, [&path, timeout](std::shared_ptr<platform::Process> process) {
        std::lock_guard guard(hungRun().lock);
        hungRun().process = std::move(process);
        Log::write("health: " + path + " did not answer in " +
                   std::to_string(static_cast<long long>(timeout)) +
                   " s - leaving it behind and starting no new one while it lives");
    });
}

std::optional<std::string> processTable(double timeout) {
    bool onMain = platform::Thread::isMainThread();
    if (onMain) {
        MainStallWatch::noteMainThreadActivity(tableActivity);
    }
    auto table = runUnlessHung(platform::SystemPrograms::processStatus().string(),
                               {"-eo", "pid=,ppid=,rss=,command="}, timeout);
    if (onMain) {
        MainStallWatch::clearMainThreadActivity();
    }
    return table;
}

std::vector<ProcRow> parse(std::string_view table) {
    return platform::ProcessTable::parse(table);
}

std::vector<pid_t> adoptedBy(const std::vector<ProcRow>& rows, pid_t ownPid, pid_t parent) {
    std::vector<pid_t> pids;
    for (const auto& row : rows) {
        if (row.ppid == parent && row.pid > 1 && row.pid != ownPid && isSidecar(row.command)) {
            pids.push_back(row.pid);
        }
    }
    return pids;
}

std::vector<pid_t> abandoned(const std::vector<ProcRow>& rows, pid_t ownPid) {
    return adoptedBy(rows, ownPid, 1);
}

std::string_view executablePart(std::string_view command) {
    command = command.substr(0, command.find(" -"));
    return command.substr(0, command.find(" /"));
}

bool isSidecar(std::string_view command) {
    return isSidecarExecutable(executablePart(command)) || isDevelopmentScript(command);
}

bool isSidecarExecutable(std::string_view executable) {
    for (std::string_view name : sidecarNames) {
        if (endsInAppFolder(executable, "/release/" + std::string(name), true)) {
            return true;
        }
        if (endsInAppFolder(executable, std::string(bundleFolder) + std::string(name), false)) {
            return true;
        }
    }
    return false;
}

bool killAbandoned(const ProcRow& row) {
    const bool script = !isSidecarExecutable(executablePart(row.command));
    return platform::ProcessTable::killPinned(row.pid, row.ppid, [&] {
        if (!platform::ProcessTable::isOwnUser(row.pid)) {
            return false;
        }
        auto running = platform::ProcessTable::executable(row.pid);
        return script ? isDevelopmentScript(row.command) : running && isSidecarExecutable(running->string());
    });
}

void sweep(pid_t parent) {
    auto table = processTable(5);
    if (!table) {
        Log::write("orphan sweep: could not read the process table (ps) — skipping");
        return;
    }
    std::vector<std::string> removed;
    for (const auto& row : parse(*table)) {
        if (!adoptedBy({row}, ::getpid(), parent).empty() && killAbandoned(row)) {
            removed.push_back(std::to_string(row.pid));
        }
    }
    if (!removed.empty()) {
        Log::write("orphan sweep: removed " + std::to_string(removed.size()) + " abandoned sidecars (pid " +
                   platform::Text::joined(removed, ", ") + ") — left over from launches that died by signal");
    }
}

std::optional<int> freeLoopbackPort() {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        return std::nullopt;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socket);
    int port = ntohs(address.sin_port);
    return bound && port > 0 ? std::optional(port) : std::nullopt;
}

Listeners listenersOnPort(int port) {
    std::vector<std::uint64_t> inodes;
    for (const auto& listener : platform::TcpListeners::onPort(port)) {
        inodes.push_back(listener.inode);
    }
    return {platform::ProcessTable::socketHolders(inodes), false};
}

void reportListener(int port, pid_t ownPid) {
    const double start = platform::Clock::active().uptime();
    Listeners listeners = listenersOnPort(port);
    const double elapsed = platform::Clock::active().uptime() - start;
    std::vector<std::string> holders;
    for (pid_t pid : listeners.pids) {
        if (pid == ownPid) {
            continue;
        }
        auto path = processPath(pid);
        holders.push_back("pid " + std::to_string(pid) + " " +
                          (path ? platform::Text::validUtf8(*path) : "(another user)"));
    }
    if (holders.empty()) {
        return;
    }
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f", elapsed * 1000);
    Log::write("port " + std::to_string(port) + " is held by " + platform::Text::joined(holders, ", ") +
               " - not ours, left alone (kernel query " + milliseconds + " ms" +
               (listeners.truncated ? ", a process list was truncated" : "") + ")");
}

std::optional<std::string> processPath(pid_t pid) {
    auto path = platform::ProcessTable::executable(pid);
    return path ? std::optional(path->string()) : std::nullopt;
}

} // namespace marlet::Orphans
