#include "tests/support/ChildProcesses.hpp"

#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace marlet::testing {

std::vector<ChildProcess> livingChildren() {
    std::vector<ChildProcess> children;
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
        if (!(rest >> state >> parent) || parent != ::getpid() || state == 'Z') {
            continue;
        }
        const auto command = platform::Files::read(entry.path() / "cmdline", 1 << 16);
        if (!command) {
            continue;
        }
        children.push_back({std::stoi(pid), stat->substr(open + 1, close - open - 1),
                            command->substr(0, command->find('\0'))});
    }
    return children;
}

} // namespace marlet::testing
