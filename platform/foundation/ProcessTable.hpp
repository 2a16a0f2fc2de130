#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet::platform {

// One row of the system's process table.
struct ProcessRow {
    pid_t pid = 0;
    pid_t ppid = 0;
    std::int64_t rssKB = 0;
    std::string command; // the full command line with its arguments

    bool operator==(const ProcessRow&) const = default;
};

// The process table as `ps -eo pid=,ppid=,rss=,command=` prints it, and whether a process is one of
// this user's own: the one check before anything is stopped by its pid.
namespace ProcessTable {

// Lines of four blank-separated fields, the fourth keeping the rest of the line, the first three
// integers; other lines are skipped. Rows keep the table's order.
std::vector<ProcessRow> parse(std::string_view table);

// Whether `pid` runs under this process's real user and its executable is exactly `executable`
// (both with links resolved). A process of another user, a gone one, or one whose executable was
// replaced or deleted since it started is not.
bool isOwnProcess(pid_t pid, const std::filesystem::path& executable);
// Whether `pid` runs under this process's real user.
bool isOwnUser(pid_t pid);
// The executable `pid` runs, links resolved; none when the process is gone or not readable.
std::optional<std::filesystem::path> executable(pid_t pid);
// When `pid` started, in clock ticks since boot: with the pid it names one process for good, as a
// reused pid starts later. None when the process is gone, or has ended and is not yet reaped.
std::optional<std::uint64_t> startTime(pid_t pid);
// Every process below `root`, whatever its group or session, with its parent, as /proc names them (a
// zombie among them): a parent before its children. Only pid and ppid are filled.
std::vector<ProcessRow> descendants(pid_t root);
// The processes above pid 1 that hold one of these sockets (by inode) open, in ascending order.
std::vector<pid_t> socketHolders(const std::vector<std::uint64_t>& inodes);

// SIGKILL to `pid`, pinned first through a pidfd so that a reused pid is never hit: the signal goes
// only when, with the process pinned, its parent is `parent` and `stillTheOne` holds, and it reaches
// only the pinned process. Whether it was delivered.
bool killPinned(pid_t pid, pid_t parent, const std::function<bool()>& stillTheOne);

} // namespace ProcessTable
} // namespace marlet::platform
