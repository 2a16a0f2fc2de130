#pragma once

#include "platform/foundation/ProcessTable.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet::platform {
class Process;
} // namespace marlet::platform

namespace marlet::Orphans {

using ProcRow = platform::ProcessRow;

inline constexpr std::string_view tableActivity = "health: waiting for /bin/ps (process table snapshot)";

// Runs a program and gives its standard output once it has exited, within `timeout` seconds of the
// active clock. None when it could not start, its output is not UTF-8, a signal ended it (logged),
// or it had not ended by then: it is then terminated and handed to `onTimeout`.
std::optional<std::string>
runProcess(const std::string& path, const std::vector<std::string>& arguments, double timeout,
           const std::function<void(std::shared_ptr<platform::Process>)>& onTimeout);
// Runs a program by `runProcess`. A run that did not end in time is logged and kept as the hung one,
// and while it lives no new run starts: none at once.
std::optional<std::string> runUnlessHung(const std::string& path, const std::vector<std::string>& arguments,
                                         double timeout);
// Runs `/bin/ps -eo pid=,ppid=,rss=,command=` by `runUnlessHung`. On the main thread the wait is
// labelled.
std::optional<std::string> processTable(double timeout);
std::vector<ProcRow> parse(std::string_view table);
// The pids, in table order, of the app's side processes whose parent is pid 1, other than `ownPid`.
std::vector<pid_t> abandoned(const std::vector<ProcRow>& rows, pid_t ownPid);
// The pids, in table order, of the app's side processes whose parent is `parent` (pid 1 for the
// app; a test that adopts orphans as child subreaper names itself), other than `ownPid`.
std::vector<pid_t> adoptedBy(const std::vector<ProcRow>& rows, pid_t ownPid, pid_t parent);
// Whether the command line is one of the app's side processes (a whisper server or a correction
// server) by the place of its executable, or the development correction server's script.
bool isSidecar(std::string_view command);
// Whether an executable path is one of the app's side programs by its place.
bool isSidecarExecutable(std::string_view executable);
// The executable at the start of a command line: the text before the first " -", cut again before
// the first " /".
std::string_view executablePart(std::string_view command);
// SIGKILL to the row's process, only when it is still this user's process under the row's parent,
// and its real executable is one of the app's side programs (a development script is judged by
// its command line); the process is pinned through a pidfd first, so a reused pid is never hit.
// Whether the signal was delivered.
bool killAbandoned(const ProcRow& row);

// Ends side processes left over by launches that died by a signal: those under `parent`.
void sweep(pid_t parent = 1);

// A free TCP port on 127.0.0.1, as the system hands one out; never 0.
std::optional<int> freeLoopbackPort();

struct Listeners {
    std::vector<pid_t> pids;
    bool truncated = false; // a kernel list did not fit (never on this system: /proc has no limit)
};
// The processes holding a TCP socket that listens on the local port, IPv4 or IPv6, each once.
Listeners listenersOnPort(int port);
// The side launcher's listener check: logs who else holds the port. Nothing is killed.
void reportListener(int port, pid_t ownPid);
// The executable of a process; none when it cannot be read (another user's, or gone).
std::optional<std::string> processPath(pid_t pid);

// The buffer discipline of a kernel list query: `query(buffer, bytes)` answers the byte count it
// filled, or with no buffer the count it needs. The buffer starts at that need plus `slack` entries
// filled with `initial`, and grows twice (x2, x4) while a result fills it; still full, or past 2^31
// bytes, sets `truncated`. None when a call gives 0 or less or the size does not fit.
template <class Entry>
std::optional<std::vector<Entry>> queryGrowingBuffer(const Entry& initial, std::size_t slack, bool& truncated,
                                                     const std::function<long(Entry*, long)>& query) {
    constexpr long long limit = (1LL << 31) - 1;
    const long needed = query(nullptr, 0);
    if (needed <= 0) {
        return std::nullopt;
    }
    const long long base = needed / static_cast<long long>(sizeof(Entry)) + static_cast<long long>(slack);
    for (long long factor : {1, 2, 4}) {
        const long long bytes = base * factor * static_cast<long long>(sizeof(Entry));
        if (bytes >= limit) {
            truncated = true;
            return std::nullopt;
        }
        std::vector<Entry> buffer(static_cast<std::size_t>(base * factor), initial);
        const long result = query(buffer.data(), static_cast<long>(bytes));
        if (result <= 0) {
            return std::nullopt;
        }
        if (result < bytes || factor == 4) {
            truncated = truncated || result >= bytes;
            buffer.resize(static_cast<std::size_t>(result) / sizeof(Entry));
            return buffer;
        }
    }
    return std::nullopt;
}

} // namespace marlet::Orphans
