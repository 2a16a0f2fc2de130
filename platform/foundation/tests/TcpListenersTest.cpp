/*
 * Checks the reading of the kernel's TCP tables in two ways: fixed text in the format of
 * /proc/net/tcp and /proc/net/tcp6 goes through the parser, and a real loopback server is then
 * looked up by its port and by the address it accepts on.
 */
#include "platform/foundation/TcpListeners.hpp"

#include "tests/support/LoopbackServer.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

using Listener = TcpListeners::Listener;
using ::testing::Contains;
using ::testing::ElementsAre;

TEST(TcpListenersTest, TheKernelsTablesGiveEachListenersAddressPortOwnerAndInode) {
    const std::string ipv4 =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:22D1 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4242 1 "
        "0\n"
        "   1: 00000000:0016 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 17 1 0\n"
        "   2: 0100007F:22D1 0100007F:A0B2 01 00000000:00000000 00:00000000 00000000  1000        0 4243 1 "
        "0\n"
        "   3: 0100007F:ZZZZ 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4244 1 "
        "0\n"
        "   4: short row\n";
    EXPECT_THAT(TcpListeners::parse(ipv4, false),
                ElementsAre(Listener{"127.0.0.1", 8913, 1000, 4242}, Listener{"0.0.0.0", 22, 0, 17}))
        << "connected rows and malformed ones are skipped";

    // An IPv6 address is four 32-bit words, each with its bytes reversed: the last word, 01000000,
    // stands for 00000001, which gives ::1.
    const std::string ipv6 =
        "  sl  local_address remote_address st ...\n"
        "   0: 00000000000000000000000001000000:22D1 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000   501        0 99 1 0\n"
        "   1: 00000000000000000000000000000000:0050 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000     0        0 55 1 0\n";
    EXPECT_THAT(TcpListeners::parse(ipv6, true),
                ElementsAre(Listener{"::1", 8913, 501, 99}, Listener{"::", 80, 0, 55}));
}

TEST(TcpListenersTest, AListeningSocketOfThisProcessIsFoundWithItsOwner) {
    testing::LoopbackServer server;
    const auto port = server.port();
    // Contains, because other sockets of the machine may listen on the same port at another
    // address.
    EXPECT_THAT(TcpListeners::onPort(port),
                Contains(::testing::AllOf(::testing::Field(&Listener::address, "127.0.0.1"),
                                          ::testing::Field(&Listener::uid, ::getuid()))));
    EXPECT_THAT(TcpListeners::accepting("127.0.0.1", port),
                ElementsAre(::testing::Field(&Listener::uid, ::getuid())));
    EXPECT_TRUE(TcpListeners::accepting("127.0.0.2", port).empty()) << "it is bound to 127.0.0.1 alone";
    server.stop();
}

} // namespace
} // namespace marlet::platform
