/*
 * Reads a regular file into a string through POSIX calls, with a small owner class that closes the
 * descriptor on every way out.
 */
#include "fixup-daemon/fredtok/ModelFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::tokenization {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> readModelFile(const char* path) {
    // Non-blocking, so that opening a pipe does not wait for a writer before it is refused below.
    const Descriptor file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // The check is made on the open descriptor, so it concerns the very file that is read below,
    // even if the path is replaced meanwhile.
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string contents;
    // The size only saves reallocations; the loop reads until end of file, so a file that has
    // grown is still read to its end.
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return contents;
        }
        contents.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace marlet::tokenization
