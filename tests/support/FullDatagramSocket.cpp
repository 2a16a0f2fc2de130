#include "tests/support/FullDatagramSocket.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace marlet::testing {

FullDatagramSocket::FullDatagramSocket(std::filesystem::path path) : path_(std::move(path)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.native().size() >= sizeof address.sun_path) {
        return;
    }
    std::strcpy(address.sun_path, path_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return;
    }
    // The queue holds a count of datagrams (net.unix.max_dgram_qlen). Each goes from a socket of its
    // own, so no sender's send buffer fills first; the bound ends the loop whatever the setting.
    for (int sent = 0; sent < 100000; ++sent) {
        int sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (sender < 0) {
            return;
        }
        bool refused = ::sendto(sender, "x", 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                                sizeof address) < 0;
        int code = errno;
        ::close(sender);
        if (refused) {
            full_ = code == EAGAIN;
            return;
        }
    }
}

FullDatagramSocket::~FullDatagramSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

void FullDatagramSocket::drain() {
    char byte = 0;
    while (fd_ >= 0 && ::recv(fd_, &byte, 1, MSG_DONTWAIT) >= 0) {
    }
}

} // namespace marlet::testing
