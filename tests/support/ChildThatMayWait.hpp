#pragma once

#include "tests/support/RunMainUntil.hpp"

#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet::testing {

// Runs `body` in a forked child of its own, which the test outlives should the body wait for good
// (a write to a FIFO nobody reads): the child ends with what `body` returns, unless it ends itself.
// Its wait status once it ended by itself; none when it still ran at the main loop's ceiling, and it
// was killed then.
inline std::optional<int> statusOfChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (!runMainUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return std::nullopt;
    }
    return status;
}

} // namespace marlet::testing
