#include "fixup-daemon/src/HttpConnection.hpp"

#include "fixup-daemon/src/CorrectionServer.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace marlet::testing {
namespace {

using namespace std::chrono_literals;

TEST(AnnouncedContentLengthTest, ReadsTheHeaderByItsNameInAnyLetterCase) {
    const std::pair<std::string, unsigned long> cases[] = {
        {"POST /correct HTTP/1.1\r\nContent-Length: 12", 12},
        {"POST / HTTP/1.1\r\nHost: x\r\ncOnTeNt-LeNgTh:7\r\nAccept: */*", 7},
        {"POST / HTTP/1.1\r\nContent-Length:   42abc", 42},
        {"POST / HTTP/1.1\r\nHost: x", 0},
        // Another header that merely ends in the same words, or the request line, does not count.
        {"POST / HTTP/1.1\r\nX-Content-Length: 5", 0},
        {"POST /content-length:9 HTTP/1.1\r\nHost: x", 0},
        // The value is read within its own line.
        {"POST / HTTP/1.1\r\nContent-Length:\r\nX: 9", 0},
    };
    for (const auto& [header, length] : cases) {
        EXPECT_EQ(announcedContentLength(header), length) << header;
    }
}

// One end of a connected socket pair is the client; the other is what the server reads.
class HttpConnectionTest : public ::testing::Test {
protected:
    HttpConnectionTest() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets); }
    ~HttpConnectionTest() override {
        for (const int socket : sockets) {
            if (socket >= 0) {
                ::close(socket);
            }
        }
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(sockets[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void hangUp() { ::shutdown(sockets[0], SHUT_WR); }
    HttpRequest read() { return readRequest(sockets[1], limits); }
    std::string reply() {
        ::shutdown(sockets[1], SHUT_WR);
        std::string all;
        char chunk[4096];
        for (ssize_t n; (n = ::read(sockets[0], chunk, sizeof chunk)) > 0;) {
            all.append(chunk, static_cast<std::size_t>(n));
        }
        return all;
    }

    int sockets[2] = {-1, -1};
    HttpLimits limits{.headerBytes = 1'048'576, .bodyBytes = 1'048'576, .timeout = 100ms};
};

TEST_F(HttpConnectionTest, APostIsACorrectionOfExactlyTheAnnouncedBody) {
    send("POST /anything HTTP/1.1\r\nContent-Length: 12\r\n\r\nпри");
    std::thread rest([&] { send("вет!extra bytes"); });
    const HttpRequest request = read();
    rest.join();
    EXPECT_EQ(request.kind, HttpRequest::Kind::Correction);
    EXPECT_EQ(request.body, "привет");
}

TEST_F(HttpConnectionTest, RequestsThatAreNotCorrectionsAreProbes) {
    send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(read().kind, HttpRequest::Kind::Probe);
}

TEST_F(HttpConnectionTest, APostWithoutALengthHasAnEmptyBody) {
    send("POST /correct HTTP/1.1\r\nHost: x\r\n\r\nignored");
    const HttpRequest request = read();
    EXPECT_EQ(request.kind, HttpRequest::Kind::Correction);
    EXPECT_EQ(request.body, "");
}

TEST_F(HttpConnectionTest, AHeaderBlockThatNeverEndsIsAProbe) {
    send("POST /correct HTTP/1.1\r\nContent-Length: 3\r\n");
    hangUp();
    EXPECT_EQ(read().kind, HttpRequest::Kind::Probe);
}

TEST_F(HttpConnectionTest, AHeaderBlockAboveItsLimitIsAProbe) {
    limits.headerBytes = 64;
    send("POST /correct HTTP/1.1\r\n" + std::string(100, 'x'));
    EXPECT_EQ(read().kind, HttpRequest::Kind::Probe);
}

TEST_F(HttpConnectionTest, ABodyAboveItsLimitIsNotRead) {
    limits.bodyBytes = 8;
    send("POST /correct HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\nabc");
    EXPECT_EQ(read().kind, HttpRequest::Kind::TooLarge);
}

TEST_F(HttpConnectionTest, AStalledClientIsServedWithWhatArrived) {
    send("POST /correct HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    const HttpRequest request = read();
    EXPECT_EQ(request.kind, HttpRequest::Kind::Correction);
    EXPECT_EQ(request.body, "abc");
}

TEST_F(HttpConnectionTest, AClientThatStallsInItsHeaderBlockGetsTheProbeAnswer) {
    send("POST /correct HTTP/1.1\r\nContent-");
    EXPECT_EQ(read().kind, HttpRequest::Kind::Probe);
}

TEST_F(HttpConnectionTest, TheReplyIsStatus200WithALengthAndClose) {
    sendTextResponse(sockets[1], "привет");
    EXPECT_EQ(reply(), "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 12\r\n"
                       "Connection: close\r\n\r\nпривет");
}

} // namespace
} // namespace marlet::testing
