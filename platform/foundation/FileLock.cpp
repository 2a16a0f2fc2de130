#include "platform/foundation/FileLock.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Wait.hpp"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

// The files this process's threads hold locked, in a run with a platform. A thread blocked in flock
// behind another thread of this process looks idle to a test's clock (it waits in the system), and
// once the holder lets go nothing counts it as running until the system wakes it: the clock could
// move on between. Waiting here instead, the holder's release wakes it through the runtime, which
// counts it at once. A run without a platform has no clock to tell, and takes no turn here.
class Turns {
public:
    using Key = std::pair<dev_t, ino_t>;

    // Waits while another thread of this process holds `key`; `awaiting` runs before the first wait.
    template <class Awaiting> void take(const Key& key, Awaiting awaiting) {
        std::unique_lock lock(mutex_);
        if (held_.contains(key)) {
            awaiting();
            released_.wait(lock, [&] { return !held_.contains(key); });
        }
        held_.insert(key);
    }
    void give(const Key& key) {
        std::lock_guard lock(mutex_);
        held_.erase(key);
        released_.notifyAll();
    }

private:
    std::mutex mutex_;
    std::set<Key> held_;
    Condition released_;
};

Turns& turns() {
    static Turns turns;
    return turns;
}

} // namespace

FileResult<FileLock> FileLock::exclusive(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        FileError error{errno, path, "open"};
        if (fd >= 0) {
            ::close(fd);
        }
        return std::unexpected(error);
    }
    // Another process holds it, or another thread of this one that saves in real time. Awaited
    // before the thread looks idle, so that a test's clock never runs on unpaced between.
    std::optional<AwaitedAnswer> released;
    const auto await = [&] {
        if (!released) {
            released.emplace("the lock of " + path.string(), AwaitedAnswer::Pace::realTime);
        }
    };
    const Turns::Key key{info.st_dev, info.st_ino};
    const bool turn = Platform::exists();
    if (turn) {
        turns().take(key, await);
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
        await();
        ScopedBlockingCall blocking;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        FileError error{errno, path, "lock"};
        ::close(fd);
        if (turn) {
            turns().give(key);
        }
        return std::unexpected(error);
    }
    return FileLock(fd, info.st_dev, info.st_ino, turn);
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_); // releases the lock
        if (turn_) {
            turns().give({device_, inode_});
        }
    }
}

} // namespace marlet::platform
