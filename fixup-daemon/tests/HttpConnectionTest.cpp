/*
 * Drives announcedContentLength, readRequest and sendTextResponse without a network: a UNIX socket
 * pair stands in for the connection, with sockets[0] as the client and sockets[1] as the end the
 * server code reads and writes. The first test feeds header text straight to the length parser.
 * The next two build their own socket pairs so they can set tight limits and a short deadline. The
 * remaining tests share a fixture that owns the pair and whose limits are wide enough to stay out
 * of the way.
 */
#include "fixup-daemon/src/HttpConnection.hpp"

#include "fixup-daemon/src/CorrectionServer.hpp"

#include <climits>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace marlet::testing {
namespace {

using namespace std::chrono_literals;

TEST(AnnouncedContentLengthTest, ReadsTheHeaderByItsNameInAnyLetterCase) {
    // Three outcomes must stay apart: 0 means no such header, ULONG_MAX means digits that
    // overflow, and nullopt means a header whose value is not a plain number. Blanks around the
    // value are allowed, blanks inside it are not.
    const std::pair<std::string, std::optional<unsigned long>> cases[] = {
        {"POST /correct HTTP/1.1\r\nContent-Length: 12", 12},
        {"POST / HTTP/1.1\r\nHost: x\r\ncOnTeNt-LeNgTh:7\r\nAccept: */*", 7},
        {"POST / HTTP/1.1\r\nContent-Length: \t 42 \t", 42},
        {"POST / HTTP/1.1\r\nHost: x", 0},
        // Another header that merely ends in the same words, or the request line, does not count.
        {"POST / HTTP/1.1\r\nX-Content-Length: 5", 0},
        {"POST /content-length:9 HTTP/1.1\r\nHost: x", 0},
        // A length too large for any buffer is still a length; the caller refuses it as too large.
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999", ULONG_MAX},
        // Anything but digits is malformed; the value is read within its own line.
        {"POST / HTTP/1.1\r\nContent-Length: -1", std::nullopt},
        {"POST / HTTP/1.1\r\nContent-Length: +5", std::nullopt},
        {"POST / HTTP/1.1\r\nContent-Length:   42abc", std::nullopt},
        {"POST / HTTP/1.1\r\nContent-Length: 4 2", std::nullopt},
        {"POST / HTTP/1.1\r\nContent-Length:\r\nX: 9", std::nullopt},
    };
    for (const auto& [header, length] : cases) {
        EXPECT_EQ(announcedContentLength(header), length) << header;
    }
}

TEST(ReadRequestTest, ReadsWhatArrivesWithinItsLimits) {
    using Kind = HttpRequest::Kind;
    // With hangUp the client closes its sending side, so the reader meets the end of the stream.
    // Without it the socket stays open and the read can end only by a complete request, a limit or
    // the deadline.
    struct Case {
        const char* what;
        std::string bytes;
        bool hangUp;
        HttpRequest expected;
    };
    const Case cases[] = {
        {"a probe", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false, {Kind::Probe, ""}},
        {"a POST without a length",
         "POST /correct HTTP/1.1\r\nHost: x\r\n\r\nignored",
         false,
         {Kind::Correction, ""}},
        {"a header block that never ends",
         "POST /correct HTTP/1.1\r\nContent-Length: 3\r\n",
         true,
         {Kind::Probe, ""}},
        {"a header block above its limit",
         "POST /correct HTTP/1.1\r\n" + std::string(100, 'x'),
         false,
         {Kind::Probe, ""}},
        {"a body above its limit",
         "POST / HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\nabc",
         false,
         {Kind::TooLarge, ""}},
        {"a POST with a negative length",
         "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\nabc",
         false,
         {Kind::Malformed, ""}},
        {"a probe announcing a body above the limit",
         "GET / HTTP/1.1\r\nContent-Length: 9999\r\n\r\n",
         false,
         {Kind::Probe, ""}},
        {"a client that stalls in its body",
         "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc",
         false,
         {Kind::Correction, "abc"}},
        {"a client that stalls in its header block",
         "POST /correct HTTP/1.1\r\nContent-",
         false,
         {Kind::Probe, ""}},
    };
    for (const Case& c : cases) {
        int sockets[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
        // The whole input is written before readRequest runs, which works on one thread because
        // the longest case is only 24 + 100 = 124 bytes and fits the socket's buffer.
        ASSERT_EQ(::write(sockets[0], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        if (c.hangUp) {
            ::shutdown(sockets[0], SHUT_WR);
        }
        // The limits are small enough for the table to cross. The header block announcing
        // 18446744073709551615 takes 57 bytes with its blank line, under the 64 allowed, so that
        // case is refused for its body and not for its headers.
        const HttpRequest request =
            readRequest(sockets[1], {.headerBytes = 64, .bodyBytes = 16, .timeout = 100ms});
        EXPECT_EQ(request.kind, c.expected.kind) << c.what;
        EXPECT_EQ(request.body, c.expected.body) << c.what;
        ::close(sockets[0]);
        ::close(sockets[1]);
    }
}

TEST(ReadRequestTest, AClientThatTricklesIsCutOffAtOneDeadlineForTheWholeRequest) {
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // A byte every 10 ms never lets a wait for one read run out; only the request's own deadline can.
    std::jthread dribbler([client = sockets[0]](std::stop_token stop) {
        // Nobody notifies this condition and its predicate stays false, so wait_for is a 10 ms
        // sleep that request_stop can cut short.
        std::mutex pace;
        std::condition_variable_any never;
        // MSG_NOSIGNAL turns a write to a closed peer into an error that ends the loop, instead of
        // a SIGPIPE that would kill the test process.
        while (!stop.stop_requested() && ::send(client, "x", 1, MSG_NOSIGNAL) == 1) {
            std::unique_lock lock(pace);
            never.wait_for(lock, stop, 10ms, [] { return false; });
        }
    });
    // The read runs on its own thread so the test can give up waiting for it. At one byte per 10
    // ms the 1'048'576 header bytes would take almost three hours, so the header limit cannot be
    // what ends it.
    auto reading = std::async(std::launch::async, [server = sockets[1]] {
        return readRequest(server, {.headerBytes = 1'048'576, .bodyBytes = 16, .timeout = 100ms});
    });
    EXPECT_EQ(reading.wait_for(10s), std::future_status::ready);
    // The sender is stopped and joined before its descriptor is shut down and closed. The shutdown
    // also gives a read that is still waiting an end of stream, so get() below does not hang when
    // the expectation above has failed.
    dribbler.request_stop();
    dribbler.join();
    ::shutdown(sockets[0], SHUT_RDWR);
    // No blank line ever arrived, so the request counts as a probe, like the other unfinished
    // header blocks.
    EXPECT_EQ(reading.get().kind, HttpRequest::Kind::Probe);
    ::close(sockets[0]);
    ::close(sockets[1]);
}

// One end of a connected socket pair is the client; the other is what the server reads.
class HttpConnectionTest : public ::testing::Test {
protected:
    HttpConnectionTest() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets); }
    ~HttpConnectionTest() override {
        for (const int socket : sockets) {
            // The descriptors start at -1, so a pair that was never made is not closed.
            if (socket >= 0) {
                ::close(socket);
            }
        }
    }
    // ASSERT_EQ leaves only this function when it fails; the calling test carries on with the
    // failure recorded.
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(sockets[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    HttpRequest read() { return readRequest(sockets[1], limits); }
    // Shutting the server's sending side is what lets the loop end: the client first reads what is
    // buffered, then gets 0. Call it after the response has been sent, since nothing can be sent
    // from that side afterwards.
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
    // No test here waits for the deadline; it only has to outlast a late start of the sending thread.
    HttpLimits limits{.headerBytes = 1'048'576, .bodyBytes = 1'048'576, .timeout = 10s};
};

TEST_F(HttpConnectionTest, APostIsACorrectionOfExactlyTheAnnouncedBody) {
    send("POST /anything HTTP/1.1\r\nContent-Length: 12\r\n\r\nпри");
    // The announced 12 bytes are the six two-byte letters of "привет", and only six of them have
    // been sent so far. The other six come from a second thread, so the reader may have to wait
    // for more, and must then drop "!extra bytes".
    std::thread rest([&] { send("вет!extra bytes"); });
    const HttpRequest request = read();
    rest.join();
    EXPECT_EQ(request.kind, HttpRequest::Kind::Correction);
    EXPECT_EQ(request.body, "привет");
}

TEST_F(HttpConnectionTest, TheReplyIsStatus200WithALengthAndClose) {
    sendTextResponse(sockets[1], "привет");
    // Content-Length counts bytes, not letters: six Cyrillic letters in UTF-8 make 12.
    EXPECT_EQ(reply(), "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 12\r\n"
                       "Connection: close\r\n\r\nпривет");
}

} // namespace
} // namespace marlet::testing
