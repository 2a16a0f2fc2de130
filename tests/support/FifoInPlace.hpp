#pragma once

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace marlet::testing {

// A FIFO at `path`, where the code under test expects a file, for as long as this lives. A reader
// that opens it and waits (open() of a FIFO blocks until a writer comes) is let through: a writer
// comes and goes at once, so the reader reads an empty file. Code that reads the FIFO as a file
// thus gets on with it and its test fails, where it would otherwise wait for ever.
class FifoInPlace {
public:
    explicit FifoInPlace(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("mkfifo " + path_.string());
        }
        releaser_ = std::jthread([path = path_](std::stop_token stop) {
            while (!stop.stop_requested()) {
                // Succeeds only while someone has the FIFO open for reading.
                int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                }
                std::this_thread::yield();
            }
        });
    }
    ~FifoInPlace() {
        releaser_.request_stop();
        releaser_.join();
    }
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::jthread releaser_;
};

} // namespace marlet::testing
