#include "tests/support/QueuedCopies.hpp"

#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

// How many flock requests wait for the file of inode `inode` ("-> FLOCK ... <device>:<inode> ...").
int waitersOnFlock(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string mark = ":" + std::to_string(inode) + " ";
    int waiting = 0;
    for (std::string line; std::getline(locks, line);) {
        waiting += line.find("-> FLOCK") != std::string::npos && line.find(mark) != std::string::npos;
    }
    return waiting;
}

} // namespace

std::array<std::optional<platform::Process::Termination>, 2>
copiesQueuedOnLock(const std::filesystem::path& path, const std::string& body,
                   const std::array<std::vector<std::string>, 2>& arguments) {
    const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (held < 0 || ::flock(held, LOCK_EX) != 0 || ::fstat(held, &info) != 0) {
        throw std::runtime_error("cannot hold the lock of " + path.string());
    }
    ChildThatMayWait first(body, arguments[0]);
    ChildThatMayWait second(body, arguments[1]);
    // Two children starting take well under a second; the bound is for a broken test.
    const bool bothWait = runMainUntil([&] { return waitersOnFlock(info.st_ino) == 2; }, 60);
    ::close(held);
    if (!bothWait) {
        return {};
    }
    return {first.waitForEnd(), second.waitForEnd()};
}

} // namespace marlet::testing
