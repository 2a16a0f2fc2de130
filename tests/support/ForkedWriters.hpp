#pragma once

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace marlet::testing {

// Plays two processes writing one store at the same time: each forked child writes `count` entries
// named by its letter ("a0", "a1", ... and "b0", "b1", ...) through `write`, which says whether the
// store took it. True when both children ended with every entry taken.
inline bool twoProcessesWrite(int count,
                              const std::function<bool(const std::string& name, int index)>& write) {
    std::vector<pid_t> children;
    for (char writer : {'a', 'b'}) {
        pid_t child = ::fork();
        if (child < 0) {
            return false;
        }
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < count; ++i) {
                ok = write(std::string(1, writer) + std::to_string(i), i) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    bool ok = true;
    for (pid_t child : children) {
        int status = 0;
        ok = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

} // namespace marlet::testing
