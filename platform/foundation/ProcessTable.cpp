/*
 * Answers questions about processes, from `ps` text in `parse` and from /proc elsewhere. Nothing
 * is cached: each call reads /proc afresh, so an answer may be out of date once given. A process
 * that vanishes midway shows as a file or link that cannot be read, and turns into none, false or
 * a missing row instead of an error. Only `killPinned` acts on a process, and it holds a pidfd
 * across its checks and the signal.
 */
#include "platform/foundation/ProcessTable.hpp"

#include "platform/foundation/Files.hpp"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <map>
#include <optional>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace marlet::platform::ProcessTable {
namespace {

constexpr std::size_t maximumStatusBytes = 64 << 10;

namespace fs = std::filesystem;

// The whole text must be the number: "12x", " 12" and an empty text fail, as does a value too
// large for T. `value` may have been written even on failure, as with "12x".
template <class T> bool readInteger(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The next blank-separated field of `line` from `at`; empty at the end.
std::string_view nextField(std::string_view line, std::size_t& at) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) {
        // Stays at the end, so further calls keep giving an empty field, which `readInteger` then
        // refuses.
        at = line.size();
        return {};
    }
    std::size_t end = line.find_first_of(" \t", at);
    end = end == std::string_view::npos ? line.size() : end;
    std::string_view field = line.substr(at, end - at);
    at = end;
    return field;
}

std::string procPath(pid_t pid, std::string_view leaf) {
    return "/proc/" + std::to_string(pid) + "/" + std::string(leaf);
}

// The first field of the /proc/<pid>/status line that begins with `key`.
template <class T> std::optional<T> statusField(pid_t pid, std::string_view key) {
    auto status = Files::read(procPath(pid, "status"), maximumStatusBytes);
    if (!status) {
        return std::nullopt;
    }
    std::istringstream lines(*status);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(key)) {
            T value{};
            // Starts right behind the key: for "PPid:\t42" `at` is 5, and `nextField` skips the
            // tab and gives "42".
            std::size_t at = key.size();
            return readInteger(nextField(line, at), value) ? std::optional(value) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The Uid line lists the real user first, ahead of the effective one, so the first field is the
// one wanted.
std::optional<uid_t> realUser(pid_t pid) {
    return statusField<uid_t>(pid, "Uid:");
}

// The numeric entries of a /proc folder.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that is gone or not readable counts as empty; `holdsSocket` then answers false for
    // that process.
    if (!dir) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Only the first character is tested, which drops ".", ".." and names such as "self";
        // callers that need a number still parse the whole name.
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return names;
}

bool holdsSocket(pid_t pid, const std::vector<std::uint64_t>& inodes) {
    const std::string folder = procPath(pid, "fd");
    for (const auto& fd : entries(folder)) {
        std::error_code error;
        std::string target = fs::read_symlink(folder + "/" + fd, error).string();
        std::uint64_t inode = 0;
        // A socket's link reads like "socket:[12345]": 8 characters before the number and 1 after,
        // so of 14 characters the 5 from position 8 are parsed.
        if (!error && target.starts_with("socket:[") && target.ends_with("]") &&
            readInteger(std::string_view(target).substr(8, target.size() - 9), inode) &&
            std::ranges::find(inodes, inode) != inodes.end()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<ProcessRow> parse(std::string_view table) {
    std::vector<ProcessRow> rows;
    while (!table.empty()) {
        std::size_t lineEnd = table.find('\n');
        std::string_view line = table.substr(0, lineEnd);
        // A last line without a newline takes the rest of the table, which ends the loop.
        table.remove_prefix(lineEnd == std::string_view::npos ? table.size() : lineEnd + 1);
        std::size_t at = 0;
        ProcessRow row;
        bool numbers = readInteger(nextField(line, at), row.pid) &&
                       readInteger(nextField(line, at), row.ppid) &&
                       readInteger(nextField(line, at), row.rssKB);
        std::size_t rest = line.find_first_not_of(" \t", at);
        // A row with three good numbers but no command is skipped too. "12 1 840 /bin/sh -c x"
        // gives pid 12, ppid 1, rssKB 840 and the command "/bin/sh -c x".
        if (!numbers || rest == std::string_view::npos) {
            continue;
        }
        row.command = std::string(line.substr(rest));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool isOwnUser(pid_t pid) {
    // When the status cannot be read, `realUser` is none, which equals no user id, so the answer
    // is false.
    return pid > 0 && realUser(pid) == ::getuid();
}

std::optional<fs::path> executable(pid_t pid) {
    std::error_code error;
    fs::path running = fs::read_symlink(procPath(pid, "exe"), error);
    return error ? std::nullopt : std::optional(running);
}

std::optional<std::uint64_t> startTime(pid_t pid) {
    auto stat = Files::read(procPath(pid, "stat"), maximumStatusBytes);
    if (!stat) {
        return std::nullopt;
    }
    // The command name in parentheses may hold blanks; the fields count from after its end.
    std::size_t close = stat->rfind(')');
    // Searched from the back because the name may hold a ')' itself: in "7 (a) b) S 1" the fields
    // start at S.
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(*stat).substr(close + 1);
    std::size_t at = 0;
    // Field 3, the state: a process that has ended but is not yet reaped (a zombie) is gone too.
    const std::string_view state = nextField(rest, at);
    if (state == "Z" || state == "X") {
        return std::nullopt;
    }
    // starttime is field 22; fields 4 to 21 come before it.
    for (int field = 4; field < 22; ++field) {
        nextField(rest, at);
    }
    std::uint64_t start = 0;
    return readInteger(nextField(rest, at), start) ? std::optional(start) : std::nullopt;
}

bool isOwnProcess(pid_t pid, const fs::path& executablePath) {
    if (!isOwnUser(pid)) {
        return false;
    }
    auto running = executable(pid);
    std::error_code error;
    fs::path expected = fs::canonical(executablePath, error);
    // For a deleted executable the kernel adds " (deleted)" to the link's text, so it no longer
    // matches the expected path.
    return running && !error && *running == expected;
}

std::vector<ProcessRow> descendants(pid_t root) {
    // The parent links are gathered once and the walk uses only this map, so a process started
    // later is not seen.
    std::multimap<pid_t, pid_t> children;
    for (const auto& name : entries("/proc")) {
        pid_t pid = 0;
        if (!readInteger(name, pid)) {
            continue;
        }
        // A process that ended meanwhile has no status to read, and none to end.
        if (auto parent = statusField<pid_t>(pid, "PPid:")) {
            children.emplace(*parent, pid);
        }
    }
    std::vector<ProcessRow> found;
    std::vector<pid_t> parents{root};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            ProcessRow row;
            row.pid = it->second;
            row.ppid = parent;
            // Recorded before its own children are looked up, which puts a parent ahead of them:
            // with 12 under 10 and 13 under 12, 12 precedes 13. `root` itself is not in the
            // result.
            found.push_back(std::move(row));
            parents.push_back(it->second);
        }
    }
    return found;
}

std::vector<pid_t> socketHolders(const std::vector<std::uint64_t>& inodes) {
    std::vector<pid_t> holders;
    if (inodes.empty()) {
        return holders;
    }
    for (const auto& name : entries("/proc")) {
        pid_t pid = 0;
        if (readInteger(name, pid) && pid > 1 && holdsSocket(pid, inodes)) {
            holders.push_back(pid);
        }
    }
    // The order in which /proc lists its entries is not relied on.
    std::ranges::sort(holders);
    return holders;
}

bool killPinned(pid_t pid, pid_t parent, const std::function<bool()>& stillTheOne) {
    // Refuses init, and also 0 and negative values, which name no single process.
    if (pid <= 1) {
        return false;
    }
    int pinned = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // The process is gone or the system has no pidfd; there is no fallback to a plain kill by
    // number.
    if (pinned < 0) {
        return false;
    }
    // While the pinned process lives its pid cannot be reused, so these reads are of it; a signal
    // to a pinned process that died meanwhile fails instead of reaching a successor.
    bool delivered = statusField<pid_t>(pid, "PPid:") == parent && stillTheOne() &&
                     ::syscall(SYS_pidfd_send_signal, pinned, SIGKILL, nullptr, 0) == 0;
    ::close(pinned);
    return delivered;
}

} // namespace marlet::platform::ProcessTable
