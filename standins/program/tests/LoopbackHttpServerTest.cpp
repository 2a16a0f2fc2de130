/*
 * Checks LoopbackHttpServer over real sockets: a bound port cannot be bound again, and stop
 * releases an answer that is being held. The server and its client run on threads of their own,
 * and the test follows them through two atomic flags.
 */
#include "standins/program/LoopbackHttpServer.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace marlet::standins {
namespace {

// Waits on the server's threads, not on a timing under test: the bound only ends a broken run.
bool waitUntil(const std::atomic<bool>& flag) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return flag;
}

TEST(LoopbackHttpServerTest, HoldsItsPortAloneAndLetsAHeldAnswerGoWhenItStops) {
    LoopbackHttpServer server(std::make_unique<httplib::Server>());
    std::atomic<bool> holding = false;
    server.http().Get("/hold", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&](std::size_t, httplib::DataSink& sink) {
            sink.write("a", 1);
            // Raised after the first byte is written, so the test goes on only once the answer is
            // under way.
            holding = true;
            server.hold(sink.is_writable);
            return false;
        });
    });
    const auto port = server.bind(0);
    ASSERT_TRUE(port);
    ASSERT_GT(*port, 0);
    LoopbackHttpServer other(std::make_unique<httplib::Server>());
    EXPECT_FALSE(other.bind(*port)) << "the port is the first server's";

    std::thread serving([&] { server.serve(); });
    std::atomic<bool> answered = false;
    std::thread asking([&] {
        httplib::Client client("127.0.0.1", *port);
        // Longer than the 30 seconds of waitUntil, so that a client giving up by itself cannot
        // pass for an answer released by stop.
        client.set_read_timeout(60);
        (void)client.Get("/hold");
        answered = true;
    });
    ASSERT_TRUE(waitUntil(holding));
    // Shows that the request was still open before stop, which makes stop the cause of its end.
    EXPECT_FALSE(answered);
    server.stop();
    // Both end only when the held answer lets go.
    EXPECT_TRUE(waitUntil(answered));
    serving.join();
    asking.join();
}

} // namespace
} // namespace marlet::standins
