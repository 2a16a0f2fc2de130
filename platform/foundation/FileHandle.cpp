/*
 * Reads and writes through an owned descriptor and returns failures as error codes. Calls
 * interrupted by a signal are repeated, and a wait marked idle is announced to the runtime through
 * ScopedBlockingCall for as long as it may block. Writing also holds SIGPIPE back on its thread,
 * so a reader that has gone shows up as EPIPE.
 */
#include "platform/foundation/FileHandle.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/Wait.hpp"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

std::error_code lastError() {
    return {errno, std::system_category()};
}

// Holds SIGPIPE back on the calling thread while it writes, and takes away the one its write
// raised, so the process-wide disposition stays as it was.
class BrokenPipeGuard {
public:
    BrokenPipeGuard() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        // Blocked, a SIGPIPE from the write stays pending on this thread and does not end the
        // process.
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previousMask_);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE pending from before is not ours to take. Pending standard signals do not
        // queue, so it could not be told from a second one.
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    // swallowRaised() has to run before this: restoring the mask would deliver a signal still
    // pending.
    ~BrokenPipeGuard() { pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); }

    void swallowRaised() {
        if (!alreadyPending_) {
            // A zero timeout takes a pending signal or returns at once.
            timespec noWait{};
            while (sigtimedwait(&pipeSignal_, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
    }

private:
    sigset_t pipeSignal_;
    sigset_t previousMask_;
    bool alreadyPending_ = false;
};

} // namespace

FileHandle::~FileHandle() {
    close();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::expected<std::pair<FileHandle, FileHandle>, std::error_code> FileHandle::pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::unexpected(lastError());
    }
    return std::pair{FileHandle(fds[0]), FileHandle(fds[1])};
}

void FileHandle::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::expected<std::string, std::error_code> FileHandle::read(std::size_t maxBytes, Waiting waiting) {
    std::string bytes(maxBytes, '\0');
    ssize_t count;
    {
        std::optional<ScopedBlockingCall> blocking;
        if (waiting == Waiting::idle) {
            blocking.emplace();
        }
        do {
            count = ::read(fd_, bytes.data(), bytes.size());
        } while (count < 0 && errno == EINTR);
    }
    if (count < 0) {
        return std::unexpected(lastError());
    }
    // A count of 0 is the end of the input and leaves an empty string, which readToEnd() takes as
    // its signal to stop.
    bytes.resize(static_cast<std::size_t>(count));
    return bytes;
}

std::expected<std::string, std::error_code> FileHandle::readToEnd() {
    // A child's whole answer, which it writes in real time.
    AwaitedAnswer whole("the whole output behind descriptor " + std::to_string(fd_),
                        AwaitedAnswer::Pace::realTime);
    std::string all;
    for (;;) {
        auto chunk = read();
        if (!chunk) {
            return std::unexpected(chunk.error());
        }
        if (chunk->empty()) {
            return all;
        }
        all += *chunk;
    }
}

std::expected<void, std::error_code> FileHandle::write(std::string_view bytes, Waiting waiting) {
    BrokenPipeGuard guard;
    std::optional<ScopedBlockingCall> blocking;
    if (waiting == Waiting::idle) {
        blocking.emplace();
    }
    while (!bytes.empty()) {
        ssize_t count = ::write(fd_, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved before swallowRaised(), whose system call may change errno.
            std::error_code error = lastError();
            if (error.value() == EPIPE) {
                guard.swallowRaised();
            }
            return std::unexpected(error);
        }
        // A pipe may take only part: if 4 of 10 bytes went, the next round starts at the fifth.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

} // namespace marlet::platform
