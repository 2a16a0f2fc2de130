#pragma once

#include <filesystem>

namespace marlet::testing {

// A listener that takes nothing more: a datagram socket bound at a path, never read, and sent to
// until its queue refuses. It goes with its socket file.
class FullDatagramSocket {
public:
    explicit FullDatagramSocket(std::filesystem::path path);
    ~FullDatagramSocket();
    FullDatagramSocket(const FullDatagramSocket&) = delete;
    FullDatagramSocket& operator=(const FullDatagramSocket&) = delete;

    // Whether it was bound and its queue refused a datagram.
    bool isFull() const { return full_; }
    // Reads everything queued, so it takes datagrams again.
    void drain();

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool full_ = false;
};

} // namespace marlet::testing
