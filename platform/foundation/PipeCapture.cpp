/*
 * Gathers what two pipes deliver into two strings, each up to its own limit, on the calling
 * thread. A single poll waits on both pipes and an eventfd, so neither pipe can fill up unread
 * while the other is waited for. Reading ends when both pipes have ended, a limit is passed, poll
 * fails or stop() is called.
 */
#include "platform/foundation/PipeCapture.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/Wait.hpp"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

constexpr std::size_t chunk = 65536;

struct Stream {
    FileHandle handle;
    std::string* into;
    std::size_t cap;
    bool open = true;
};

// Takes what one readable pipe holds; false once it has ended or failed.
bool take(Stream& stream, bool& overflowed) {
    char buffer[chunk];
    const ssize_t count = ::read(stream.handle.fd(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
        return true;
    }
    if (count <= 0) {
        return false;
    }
    // The inner min keeps the unsigned subtraction from wrapping. With a cap of 100, 90 bytes held
    // and 30 read, 10 are kept and overflow is set; filling the cap exactly is no overflow.
    const std::size_t room = stream.cap - std::min(stream.cap, stream.into->size());
    const std::size_t kept = std::min(room, static_cast<std::size_t>(count));
    stream.into->append(buffer, kept);
    if (kept < static_cast<std::size_t>(count)) {
        overflowed = true;
    }
    return true;
}

} // namespace

PipeCapture::PipeCapture() : wake_(::eventfd(0, EFD_CLOEXEC)) {}

PipeCapture::Captured PipeCapture::read(FileHandle output, FileHandle error, Limits limits) {
    // A child's whole answer, which it writes in real time.
    AwaitedAnswer whole("the output of a child", AwaitedAnswer::Pace::realTime);
    Captured captured;
    Stream streams[2] = {{std::move(output), &captured.output, limits.output},
                         {std::move(error), &captured.error, limits.error}};
    for (auto& stream : streams) {
        stream.open = stream.handle.isOpen();
    }
    // After a stop, one pass without waiting takes what is already in the pipes.
    bool lastPass = false;
    while ((streams[0].open || streams[1].open) && !captured.overflowed) {
        pollfd watched[3] = {{streams[0].open ? streams[0].handle.fd() : -1, POLLIN, 0},
                             {streams[1].open ? streams[1].handle.fd() : -1, POLLIN, 0},
                             {wake_.fd(), POLLIN, 0}};
        int ready;
        {
            ScopedBlockingCall blocking;
            // The eventfd is never drained here, so the last pass leaves it out: it would keep
            // poll above 0 and the loop from ending.
            ready = ::poll(watched, lastPass ? 2 : 3, lastPass ? 0 : -1);
        }
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0 && lastPass) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a hang-up without data must reach read() to close
            // the stream.
            if (streams[i].open && watched[i].revents != 0) {
                streams[i].open = take(streams[i], captured.overflowed);
            }
        }
        if (!lastPass && (watched[2].revents != 0 || stopped_.load())) {
            lastPass = true;
            captured.stopped = true;
        }
    }
    // Pipes that both ended during the last pass gave everything, so that does not count as
    // stopped.
    captured.stopped = captured.stopped && (streams[0].open || streams[1].open);
    return captured;
}

void PipeCapture::stop() {
    stopped_.store(true);
    const std::uint64_t one = 1;
    (void)!::write(wake_.fd(), &one, sizeof one);
}

} // namespace marlet::platform
