/*
 * Runs the download server as a child process and reads it through the platform's HTTP client, so
 * both sides of a transfer are tested together. Each test writes a script, fetches a path and
 * compares the head, the body and the way the transfer ended. Callbacks arrive on the main queue,
 * so a test has to run that queue to see any progress. The idle timeout follows the fixture's
 * clock, while the server's own pauses take real time.
 */
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"

#include <chrono>
#include <gtest/gtest.h>

#ifdef DOWNLOAD_SERVER_PATH
namespace marlet {
namespace {

using platform::Http;
using Code = Http::Error::Code;

// The real program over TLS, reached under a service name through its own certificate.
class DownloadServerTest : public testing::PlatformTest {
protected:
    // Declared before the server, which works in this folder: members are destroyed in reverse
    // order, so the folder outlives the server.
    testing::TempFolder folder{"download-server"};
    testing::DownloadStandIn server{DOWNLOAD_SERVER_PATH, folder.path(), "models.test"};
    Http http;
    std::string model = bytes(1000);

    DownloadServerTest() {
        http.addConnectTo({"models.test", 443, "127.0.0.1", server.port()});
        http.addTrustedCertificate(server.certificate().certificatePem);
        server.serve("/m/model.bin", model);
    }

    // Letters in steps of seven: a, h, o, v, c and so on. As 7 and 26 share no factor, the pattern
    // repeats only after 26 bytes, so a lost or shifted piece shows in a comparison.
    static std::string bytes(std::size_t count) {
        std::string made(count, '\0');
        for (std::size_t at = 0; at < count; ++at) {
            made[at] = static_cast<char>('a' + at * 7 % 26);
        }
        return made;
    }

    // What the callbacks have reported so far. `outcome` is empty while the transfer runs; once
    // set, it holds either success or the error, so two levels have to be looked at.
    struct Seen {
        std::optional<Http::Response> head;
        std::string body;
        std::optional<std::expected<void, Http::Error>> outcome;
    };

    // The callbacks write into `seen` by reference, so it must outlive the transfer.
    std::shared_ptr<Http::Task> fetch(const std::string& path, Seen& seen, double idleTimeout = 60) {
        Http::Request request;
        request.url = "https://models.test" + path;
        request.idleTimeout = idleTimeout;
        return http.stream(request, platform::DispatchQueue::main(),
                           {.onResponse = [&seen](const Http::Response& head) { seen.head = head; },
                            .onData = [&seen](std::string piece) { seen.body += piece; },
                            .onComplete = [&seen](auto outcome) { seen.outcome = outcome; }});
    }

    // Starts a transfer and runs the main queue until it completes, for 30 seconds at most.
    Seen fetched(const std::string& path) {
        Seen seen;
        fetch(path, seen);
        EXPECT_TRUE(testing::runMainUntil([&] { return seen.outcome.has_value(); }, 30)) << path;
        return seen;
    }
};

TEST_F(DownloadServerTest, ServesFilesWithTheirLengthAndSpoilsThemAsScripted) {
    ASSERT_GT(server.port(), 0) << server.program().standardError();
    // The paths not named here, such as /m/model.bin, are served unspoiled.
    server.script({{"/m/gone.bin", {{"status", 404}}},
                   {"/m/cut.bin", {{"cutAfter", 500}}},
                   {"/m/long.bin", {{"contentLength", 1010}}},
                   {"/m/short.bin", {{"contentLength", 600}}}});
    for (const char* path : {"/m/cut.bin", "/m/long.bin", "/m/short.bin", "/m/gone.bin"}) {
        server.serve(path, model);
    }
    struct Case {
        std::string path;
        int status;
        std::string body;
        std::optional<std::string> length;
        std::optional<Code> failure;
    };
    // The escaped path decodes to /m/../../cert.pem, one level above the root, and must look just
    // like a missing file. Cut and long both end before the announced length, 500 of 1000 bytes
    // and 1000 of 1010, so the client reports a lost connection. Short announces 600 of 1000
    // bytes, and the client takes those 600 as a complete body.
    const std::vector<Case> cases = {
        {"/m/model.bin", 200, model, "1000", std::nullopt},
        {"/m/missing.bin", 404, "no such file\n", std::nullopt, std::nullopt},
        {"/m/%2e%2e/%2e%2e/cert.pem", 404, "no such file\n", std::nullopt, std::nullopt},
        {"/m/gone.bin", 404, "status 404\n", std::nullopt, std::nullopt},
        {"/m/cut.bin", 200, model.substr(0, 500), "1000", Code::connectionLost},
        {"/m/long.bin", 200, model, "1010", Code::connectionLost},
        {"/m/short.bin", 200, model.substr(0, 600), "600", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto seen = fetched(c.path);
        ASSERT_TRUE(seen.head) << c.path;
        EXPECT_EQ(seen.head->status, c.status) << c.path;
        EXPECT_EQ(seen.body, c.body) << c.path;
        if (c.length) {
            EXPECT_EQ(seen.head->header("Content-Length"), c.length) << c.path;
        }
        ASSERT_TRUE(seen.outcome) << c.path;
        // An HTTP error status is still a completed transfer: the 404 cases succeed here, and only
        // a broken body counts as a failure.
        EXPECT_EQ(seen.outcome->has_value(), !c.failure) << c.path;
        if (c.failure && !seen.outcome->has_value()) {
            EXPECT_EQ(seen.outcome->error().code, *c.failure) << c.path;
        }
    }
}

TEST_F(DownloadServerTest, AFirstRequestFailureLetsTheSecondThrough) {
    server.script({{"/m/model.bin", {{"firstStatus", 503}}}});
    const auto first = fetched("/m/model.bin");
    ASSERT_TRUE(first.head);
    EXPECT_EQ(first.head->status, 503);
    // The script is not written again in between, so this is the second request under the same
    // rule.
    const auto second = fetched("/m/model.bin");
    ASSERT_TRUE(second.head);
    EXPECT_EQ(second.head->status, 200);
    EXPECT_EQ(second.body, model);
}

TEST_F(DownloadServerTest, AStalledAnswerSendsItsFirstBytesAndThenNothing) {
    server.script({{"/m/model.bin", {{"stallAfter", 300}}}});
    Seen seen;
    // Five seconds without data are allowed, counted on the test's clock.
    fetch("/m/model.bin", seen, 5);
    // The first bytes have to be in before the clock moves, or the timeout could strike before the
    // stall is reached.
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.body.size() == 300; }, 30));
    clock.advance(4.9); // and the work due on the way
    EXPECT_FALSE(seen.outcome.has_value());
    // Together with the 4.9 above this makes 5.0 seconds, exactly the idle limit.
    clock.advance(0.1);
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.outcome.has_value(); }, 30));
    ASSERT_FALSE(seen.outcome->has_value());
    EXPECT_EQ(seen.outcome->error().code, Code::timedOut);
    EXPECT_EQ(seen.body, model.substr(0, 300));
}

// Only a lower bound of real time is read: a loaded machine makes the answer slower, never faster.
TEST_F(DownloadServerTest, AThrottledAnswerComesWholeWithAPauseBetweenPieces) {
    server.script({{"/m/model.bin", {{"throttle", {{"bytes", 200}, {"milliseconds", 40}}}}}});
    // Real time, because the pauses happen in the child process, which the test's clock does not
    // reach.
    const auto began = std::chrono::steady_clock::now();
    const auto seen = fetched("/m/model.bin");
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(seen.outcome && seen.outcome->has_value());
    EXPECT_EQ(seen.body, model);
    // 1000 bytes in pieces of 200 make five pieces with four pauses between them, so at least 160
    // milliseconds.
    EXPECT_GE(took, std::chrono::milliseconds(4 * 40));
}

TEST_F(DownloadServerTest, TheCommandLineIsChecked) {
    // Without --root the arguments are refused before any certificate or port is touched.
    testing::ChildProgram noRoot(DOWNLOAD_SERVER_PATH, {"--port", "0"}, {}, folder.path() / "bad");
    const auto ended = noRoot.waitForExit();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, 2);
    // A certificate without its key is an error, not a reason to fall back to plain HTTP.
    testing::ChildProgram keyless(
        DOWNLOAD_SERVER_PATH,
        {"--root", folder.path().string(), "--port", "0", "--cert", (folder.path() / "cert.pem").string()},
        {}, folder.path() / "keyless");
    const auto refused = keyless.waitForExit();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 3);
    testing::ChildProgram taken(DOWNLOAD_SERVER_PATH,
                                {"--root", folder.path().string(), "--port", std::to_string(server.port())}, {},
                                folder.path() / "taken");
    const auto portless = taken.waitForExit();
    ASSERT_TRUE(portless);
    EXPECT_EQ(portless->status, 4) << "the port is the first server's";
}

TEST_F(DownloadServerTest, AnUnusableScriptIsAnsweredWithAServerError) {
    // Written straight to the file while the server is running, with a number where a rule object
    // belongs. The server keeps running and reports the bad script in its answer to the request.
    ASSERT_TRUE(platform::Files::writeAtomically(folder.path() / "script.json", "{\"/m/model.bin\": 3}"));
    const auto seen = fetched("/m/model.bin");
    ASSERT_TRUE(seen.head);
    EXPECT_EQ(seen.head->status, 500);
    EXPECT_EQ(seen.body.rfind("script unusable: ", 0), 0U) << seen.body;
}

} // namespace
} // namespace marlet
#endif
