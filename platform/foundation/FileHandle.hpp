#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace marlet::platform {

// One open file descriptor, closed when the handle goes. Pipe ends and files handed to child
// processes travel as handles. Blocking reads and writes count as outside waits for the runtime.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // A new pipe: the read end, then the write end; neither is inherited by child processes.
    static std::expected<std::pair<FileHandle, FileHandle>, std::error_code> pipe();

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // How a blocked read counts for a test's idle wait: `idle` while outside input may never come,
    // `busy` while the peer works on this thread's question (a service's answer), so the wait
    // waits for it.
    enum class Waiting { idle, busy };

    // Waits for bytes and returns what is there, at most `maxBytes`; empty at the end of the input.
    std::expected<std::string, std::error_code> read(std::size_t maxBytes = 65536, Waiting waiting = Waiting::idle);
    std::expected<std::string, std::error_code> readToEnd();
    // Writes every byte. A pipe whose reader has gone gives EPIPE; the broken-pipe signal that the
    // write raises is swallowed, so a dead child never ends this process.
    std::expected<void, std::error_code> write(std::string_view bytes, Waiting waiting = Waiting::idle);

private:
    int fd_ = -1;
};

} // namespace marlet::platform
