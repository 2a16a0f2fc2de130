#include "tests/support/ChildProcesses.hpp"

#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace marlet::testing {

namespace {

std::vector<ChildProcess> children(bool ended) {
    std::vector<ChildProcess> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // Read without streams: a process gone between the listing and the read fails the read
        // (ESRCH), which a stream would throw.
        const auto stat = platform::Files::read(entry.path() / "stat", 4096);
        if (!stat) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto open = stat->find('(');
        const auto close = stat->rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            continue;
        }
        std::istringstream rest(stat->substr(close + 1));
        char state = 0;
        long parent = 0;
        if (!(rest >> state >> parent) || parent != ::getpid() || (state == 'Z') != ended) {
            continue;
        }
        // An ended child has no command line left.
        const auto command = platform::Files::read(entry.path() / "cmdline", 1 << 16);
        if (!command && !ended) {
            continue;
        }
        found.push_back({std::stoi(pid), stat->substr(open + 1, close - open - 1),
                         command ? command->substr(0, command->find('\0')) : ""});
    }
    return found;
}

} // namespace

std::vector<ChildProcess> livingChildren() {
    return children(false);
}

std::vector<ChildProcess> unreapedChildren() {
    return children(true);
}

bool hasEnded(int pid) {
    const auto stat = platform::Files::read("/proc/" + std::to_string(pid) + "/stat", 4096);
    const auto close = stat ? stat->rfind(')') : std::string::npos;
    return close == std::string::npos || (close + 2 < stat->size() && (*stat)[close + 2] == 'Z');
}

} // namespace marlet::testing
