#include "tests/support/FreePort.hpp"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace marlet::testing {

namespace {

bool bindsOnLoopback(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("freeLoopbackPort");
        std::abort();
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

} // namespace

// Below the kernel's ephemeral range (32768 and up), so that neither a port the kernel hands
// another test's listener nor the source port of some test's outgoing connection takes it between
// this check and the child's own bind; picked at random, so parallel tests seldom pick the same.
std::uint16_t freeLoopbackPort() {
    thread_local std::mt19937 pick{std::random_device{}() ^ static_cast<unsigned>(getpid())};
    std::uniform_int_distribution<int> ports(20000, 32767);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<std::uint16_t>(ports(pick));
        if (bindsOnLoopback(port)) {
            return port;
        }
    }
    std::fprintf(stderr, "freeLoopbackPort: no free port in 20000-32767\n");
    std::abort();
}

} // namespace marlet::testing
