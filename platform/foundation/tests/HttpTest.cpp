/*
 * Runs the HTTP client against small servers on this machine's loopback address, in the same
 * process, and checks what arrives on both sides. A typical test scripts the server's reply, sends
 * a request whose completion is posted to a dispatch queue, and runs the main loop until the
 * answer is there. Names such as web.test are led to those servers by connect-to entries, so that
 * redirects and origins behave as they do between remote hosts. Time limits run on the test's
 * clock, which moves when the test advances it. The teardown tests at the end build a platform of
 * their own, because they check what becomes of requests while it is destroyed.
 */
#include "platform/foundation/Http.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/MultipartBody.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AwaitedAnswers.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestCertificate.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace marlet::platform {
namespace {

using Code = Http::Error::Code;
using Answer = std::expected<Http::Response, Http::Error>;

class HttpTest : public testing::PlatformTest {
protected:
    // Addresses the server by its own URL, which suits the tests that need no redirect followed;
    // those that do go through named().
    Http::Request request(const std::string& path, const std::string& method = "GET") {
        Http::Request request;
        request.method = method;
        request.url = server.url(path);
        return request;
    }
    // The same server under a name of its own, as a remote service is reached: a request to this
    // machine itself follows no redirect.
    Http::Request named(const std::string& path, const std::string& method = "GET") {
        // The URL below names no port, so the client looks for port 80; this entry carries the
        // connection on to the port the server really has.
        http.addConnectTo({"web.test", 80, "127.0.0.1", server.port()});
        Http::Request request;
        request.method = method;
        request.url = "http://web.test" + path;
        return request;
    }

    // Sends `request` and runs the main loop until its answer is there.
    Answer exchange(const Http::Request& request) {
        std::optional<Answer> answer;
        http.send(request, DispatchQueue::main(), [&](Answer a) {
            // The answer is asked for on the main queue, which the loop below drains on the test's
            // own thread; `answer` therefore needs no lock.
            EXPECT_TRUE(Thread::isMainThread());
            answer = std::move(a);
        });
        if (!testing::runMainUntil([&] { return answer.has_value(); })) {
            // Silence is turned into an error of its own code, so a test that expects another
            // outcome fails with a message instead of reading an empty optional.
            return std::unexpected(Http::Error{Code::transport, "no answer in the test's time"});
        }
        return *answer;
    }

    // What a stream's handlers saw, in order.
    struct Seen {
        // One entry for each call of a handler: "head 200", "data" or "end". How many "data"
        // entries a longer answer makes depends on how its bytes arrive, so tests compare `data`
        // where the pieces may vary.
        std::vector<std::string> events;
        std::string data;
        // The outer optional tells whether the stream has ended, the inner expected how:
        // `outcome.has_value()` is true after a failure too, `outcome->has_value()` just after a
        // good end.
        std::optional<std::expected<void, Http::Error>> outcome;
    };
    // The handlers write into `seen` by reference, so it has to outlive their last call. The
    // returned task is needed for cancelling alone: several tests drop it at once and the stream
    // goes on.
    std::shared_ptr<Http::Task> startStream(const Http::Request& request, Seen& seen) {
        return http.stream(request, DispatchQueue::main(),
                           {.onResponse =
                                [&](const Http::Response& head) {
                                    seen.events.push_back("head " + std::to_string(head.status));
                                },
                            .onData =
                                [&](std::string bytes) {
                                    seen.events.push_back("data");
                                    seen.data += bytes;
                                },
                            .onComplete =
                                [&](std::expected<void, Http::Error> outcome) {
                                    seen.events.push_back("end");
                                    seen.outcome = std::move(outcome);
                                }});
    }

    testing::LoopbackServer server;
    Http& http = Http::shared();
};

TEST_F(HttpTest, AnswerOfAnyStatusComesBackWithHeadersAndBody) {
    // The handler asks for "x-test" where the client sends "X-Test", and the answer is asked for
    // "x-reply" where the server sends "X-Reply": header names are matched without regard to case
    // on both sides.
    server.handle("PUT", "/echo", [](const testing::LoopbackServer::Request& r) {
        return testing::LoopbackServer::Reply{
            201, r.method + " " + r.body + " " + r.header("x-test"), "text/plain", {{"X-Reply", "yes"}}};
    });
    auto put = request("/echo", "PUT");
    put.headers = {{"X-Test", "t1"}, {"Content-Type", "text/plain"}};
    put.body = "hello";
    Answer answer = exchange(put);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "PUT hello t1");
    EXPECT_EQ(answer->header("x-reply"), "yes");
    EXPECT_EQ(server.requests().at(0).header("Content-Type"), "text/plain");
    // libcurl can label a body as form data by itself when no type is given, so the absence of the
    // header has to be checked on the server's side.
    auto bare = request("/echo", "PUT");
    bare.body = "hello";
    ASSERT_TRUE(exchange(bare).has_value());
    EXPECT_EQ(server.requests().at(1).header("Content-Type"), "") << "a body no type was named for gets none";

    // A 204 has no body by the rules of HTTP, hence the empty text for it; the other two must keep
    // theirs, "why 404" and "why 500", since an error's body may explain it.
    for (int status : {204, 404, 500}) {
        std::string path = "/status/" + std::to_string(status);
        server.reply("GET", path, {status, status == 204 ? "" : "why " + std::to_string(status)});
        Answer failed = exchange(request(path));
        ASSERT_TRUE(failed.has_value()) << "a bad status is an answer";
        EXPECT_EQ(failed->status, status);
        EXPECT_EQ(failed->body, status == 204 ? "" : "why " + std::to_string(status));
    }
}

TEST_F(HttpTest, AWatcherSeesEachHeadAsSentWithItsHeadersInTheirOrder) {
    server.reply("POST", "/order", {200, "ok"});
    // The watcher may be called on another thread than the test's, so the list is guarded on both
    // sides.
    std::mutex mutex;
    std::vector<std::string> heads;
    http.watchSentHeads([&](std::string head) {
        std::lock_guard lock(mutex);
        heads.push_back(std::move(head));
    });
    auto post = request("/order", "POST");
    post.headers = {
        {"Content-Type", "application/json"}, {"X-B", "2"}, {"Accept", "application/json"}, {"X-A", "1"}};
    post.body = "{}";
    ASSERT_TRUE(exchange(post).has_value());
    http.watchSentHeads(nullptr);
    // The same request once more, now without a watcher: the list must still hold one head
    // afterwards.
    ASSERT_TRUE(exchange(post).has_value());

    std::lock_guard lock(mutex);
    ASSERT_EQ(heads.size(), 1u) << "a watcher taken away hears nothing";
    const std::string& head = heads[0];
    EXPECT_TRUE(head.starts_with("POST /order HTTP/1.1\r\n")) << head;
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;
    // Collects where in the head each line begins; rising positions mean the order was kept. A
    // line that is missing gives npos, the largest value, which would still sort well in last
    // place, so it is checked for by itself.
    std::vector<std::size_t> at;
    for (const char* line :
         {"Content-Type: application/json\r\n", "X-B: 2\r\n", "Accept: application/json\r\n", "X-A: 1\r\n"}) {
        at.push_back(head.find(line));
        EXPECT_NE(at.back(), std::string::npos) << line << " in " << head;
    }
    EXPECT_TRUE(std::ranges::is_sorted(at)) << head;
    EXPECT_EQ(head.find("{}"), std::string::npos) << "the body is not part of the head";
}

TEST_F(HttpTest, RedirectsAreFollowedOnlyToHttpAndOnlyWhenAsked) {
    server.reply("GET", "/old", {302, "", "text/plain", {{"Location", "/new"}}});
    server.reply("GET", "/new", {200, "moved"});
    server.reply("GET", "/away", {302, "", "text/plain", {{"Location", "file:///etc/passwd"}}});

    Answer followed = exchange(named("/old"));
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "moved");
    EXPECT_FALSE(followed->header("Location").has_value()) << "headers are the last answer's";

    // A redirect that is not followed is an ordinary answer: the caller gets the 302 and its
    // Location and can decide for itself. The second request leaves the flag alone and differs by
    // its loopback address.
    auto notFollowed = named("/old");
    notFollowed.followRedirects = false;
    for (const auto& asked : {notFollowed, request("/old")}) {
        SCOPED_TRACE(asked.url);
        Answer redirect = exchange(asked);
        ASSERT_TRUE(redirect.has_value());
        EXPECT_EQ(redirect->status, 302) << "not asked to, or asked of this machine's own server";
        EXPECT_EQ(redirect->header("location"), "/new");
    }

    Answer away = exchange(named("/away"));
    ASSERT_FALSE(away.has_value()) << "a redirect off http(s) is refused";
    EXPECT_EQ(away.error().code, Code::badURL);
}

TEST_F(HttpTest, ARedirectToAnotherOriginLeavesCredentialHeadersAndTheBodyBehind) {
    // A second server under a second name. Both are asked for on port 80, so the host name is what
    // makes them two origins.
    testing::LoopbackServer other;
    http.addConnectTo({"other.test", 80, "127.0.0.1", other.port()});
    other.reply("GET", "/landing", {200, "elsewhere"});
    other.reply("POST", "/landing", {200, "elsewhere"});
    server.reply("GET", "/here", {200, "here"});
    server.reply("GET", "/same", {302, "", "text/plain", {{"Location", "/here"}}});
    server.reply("GET", "/other", {302, "", "text/plain", {{"Location", "http://other.test/landing"}}});
    // A 307 asks for the same method and body again, unlike a 302, which turns a POST into a GET;
    // following this one would hand the upload to the other server.
    server.reply("POST", "/upload", {307, "", "text/plain", {{"Location", "http://other.test/landing"}}});
    const Http::Headers sent = {{"Authorization", "Bearer secret"},
                                {"apikey", "publishable"},
                                {"Cookie", "session=1"},
                                {"X-Api-Key", "key"},
                                {"Accept", "application/json"}};
    for (const char* path : {"/same", "/other"}) {
        auto get = named(path);
        get.headers = sent;
        Answer answer = exchange(get);
        ASSERT_TRUE(answer.has_value()) << answer.error().message;
        EXPECT_EQ(answer->status, 200);
    }
    // The first server has by now seen /same, /here and /other in that order, so index 1 is the
    // request the redirect within the origin led to.
    auto same = server.requests().at(1);
    EXPECT_EQ(same.path, "/here");
    EXPECT_EQ(same.header("Authorization"), "Bearer secret");
    EXPECT_EQ(same.header("apikey"), "publishable");
    auto landing = other.requests().at(0);
    // A header that did not arrive reads as an empty string. The list holds more than the standard
    // Authorization and Cookie: key headers with names of their own must stay behind as well,
    // while a plain one like Accept goes along.
    for (const char* credential : {"Authorization", "apikey", "Cookie", "X-Api-Key"}) {
        EXPECT_EQ(landing.header(credential), "") << credential;
    }
    EXPECT_EQ(landing.header("Accept"), "application/json");

    auto upload = named("/upload", "POST");
    upload.body = "the person's audio";
    Answer refused = exchange(upload);
    ASSERT_FALSE(refused.has_value()) << "a body never follows a redirect to another origin";
    EXPECT_EQ(refused.error().code, Code::badURL);
    // The one request is the GET from the loop above. The other server would have answered a POST
    // to /landing too, so an upload that was sent on would show here as a second one.
    EXPECT_EQ(other.requests().size(), 1u) << "nothing reached the other origin";
}

// Asks the rule for redirects directly, without any server: from a POST with a body, a credential
// and a content type, what the next request looks like or whether there is none.
TEST_F(HttpTest, WhereARedirectLeads) {
    Http::Request post;
    post.method = "POST";
    post.url = "https://api.marlet.app/v1/a?x=1";
    post.body = "{}";
    post.headers = {{"Authorization", "Bearer t"}, {"Content-Type", "application/json"}};
    struct Case {
        int status;
        std::string location;
        std::string url;    // empty: refused
        std::string method; // and whether the body and its headers went along
        // Whether the Authorization header, the one credential the POST carries, is still there.
        bool keepsCredentials;
    };
    // An origin is scheme, host and port, the host in any case and a default port equal to none:
    // API.marlet.app:443 is the same origin, port 8443 is not. "b" replaces the last segment of
    // /v1/a and drops its query, giving /v1/b. To another origin, 307 and 308 are refused because
    // they would carry the body, while the 303 goes on as a GET. Leaving https for http is refused
    // even for the 301, which would carry no body.
    const Case cases[] = {
        {307, "/v1/b", "https://api.marlet.app/v1/b", "POST", true},
        {308, "https://API.marlet.app:443/c", "https://API.marlet.app:443/c", "POST", true},
        {302, "b", "https://api.marlet.app/v1/b", "GET", true},
        {303, "https://api.marlet.app/d", "https://api.marlet.app/d", "GET", true},
        {307, "https://cdn.marlet.app/e", "", "", false},
        {308, "https://api.marlet.app:8443/f", "", "", false},
        {303, "https://cdn.marlet.app/g", "https://cdn.marlet.app/g", "GET", false},
        {301, "http://api.marlet.app/v1/a", "", "", false},
        {302, "file:///etc/passwd", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        auto next = Http::redirected(post, c.status, c.location);
        if (c.url.empty()) {
            ASSERT_FALSE(next.has_value());
            EXPECT_EQ(next.error().code, Code::badURL);
            continue;
        }
        ASSERT_TRUE(next.has_value()) << next.error().message;
        EXPECT_EQ(next->url, c.url);
        EXPECT_EQ(next->method, c.method);
        // The body stays exactly when the method does; a request turned into a GET must arrive
        // with an empty one.
        bool keepsBody = c.method == "POST";
        EXPECT_EQ(next->body, keepsBody ? "{}" : "");
        // Content-Type goes with the body and Authorization with the origin, so the count tells
        // both: 2 for the 307 to /v1/b, 1 for the 302 to "b", 0 for the 303 to the other host.
        EXPECT_EQ(next->headers.size(), std::size_t{keepsBody} + std::size_t{c.keepsCredentials});
    }
}

TEST_F(HttpTest, ControlCharactersInTheMethodOrAHeaderAreRefusedBeforeAnythingIsSent) {
    server.reply("GET", "/", {200, "ok"});
    struct Case {
        std::string method;
        Http::Headers headers;
    };
    // Carriage return, line feed and NUL, in a value, in a name and in the method. The NUL needs
    // the explicit length of 3: built from the bare literal, the string would end at "v" and be a
    // valid header.
    const Case cases[] = {
        {"GET", {{"X-Test", "v\r\nX-Injected: yes"}}},
        {"GET", {{"X-Test", "v\nX-Injected: yes"}}},
        {"GET", {{"X-Te\rst", "v"}}},
        {"GET", {{"X-Test", std::string("v\0w", 3)}}},
        {"GET / HTTP/1.1\r\nX-Injected: yes\r\n", {}},
    };
    for (const auto& c : cases) {
        auto bad = request("/", c.method);
        bad.headers = c.headers;
        Answer answer = exchange(bad);
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error().code, Code::badRequest);
    }
    // The server would answer a GET of "/" with 200 and record it, so an empty list shows that the
    // refusal came before the sending.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpTest, AnAnswerLargerThanItsLimitEndsTheExchange) {
    const std::string body(3 * 1024 * 1024, 'x');
    server.reply("GET", "/large", {200, body});
    auto large = request("/large");
    // One byte below the body's 3145728 is refused; a limit of exactly that size, further down,
    // lets it through. The limit is the largest size allowed, not the first one forbidden.
    large.maxResponseBytes = body.size() - 1;
    Answer refused = exchange(large);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, Code::responseTooLarge);

    large.maxResponseBytes = body.size();
    Answer fits = exchange(large);
    ASSERT_TRUE(fits.has_value()) << fits.error().message;
    EXPECT_EQ(fits->body.size(), body.size());
}

TEST_F(HttpTest, AStreamedAnswerPastItsLimitShowsItsHeadThenEnds) {
    server.reply("GET", "/large", {200, std::string(100000, 'x')});
    auto large = request("/large");
    large.maxResponseBytes = 10; // the first piece passes it
    Seen seen;
    startStream(large, seen);
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.outcome.has_value(); }));
    // The status is known before the body is counted, so the head is handed over; the piece that
    // passes the limit is not, not even its first 10 bytes.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"head 200", "end"}));
    ASSERT_FALSE(seen.outcome->has_value());
    EXPECT_EQ(seen.outcome->error().code, Code::responseTooLarge);
}

// The type of service of this process's socket that connects from `port` to `serverPort`; -1 when
// there is none.
int trafficClassOfClient(int port, int serverPort) {
    // Each entry's name is a descriptor's number. Client and server live in this one process, so
    // both ends of the connection are listed; the pair of ports picks the client's end, since the
    // server's end has them the other way round.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename());
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // Files and pipes fail at the first call and listening sockets at the second, so they are
        // passed over. The family is checked before the ports because these fields hold a port for
        // IPv4 alone.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
            ntohs(peer.sin_port) != serverPort) {
            continue;
        }
        // A failed read gives -1 as well, which cannot be mistaken for a real value, as those
        // begin at 0.
        int value = -1;
        socklen_t length = sizeof value;
        return ::getsockopt(fd, IPPROTO_IP, IP_TOS, &value, &length) == 0 ? value : -1;
    }
    return -1;
}

TEST_F(HttpTest, ABackgroundTransferIsMarkedAsBackgroundTrafficOfTheLowestUrgency) {
    // Read while the client's connection is open: the client is this process.
    server.handle("GET", "/bulk", [this](const testing::LoopbackServer::Request& r) {
        return testing::LoopbackServer::Reply{
            200,
            std::to_string(trafficClassOfClient(r.remotePort, server.port())) + " " + r.header("Priority")};
    });
    for (bool background : {true, false}) {
        auto bulk = request("/bulk");
        bulk.background = background;
        Answer answer = exchange(bulk);
        ASSERT_TRUE(answer.has_value()) << answer.error().message;
        // The reply is the type of service byte, a blank and the Priority header. A background
        // request shows 32 and "u=7", the lowest urgency there is; an ordinary one keeps the
        // default 0 and sends no such header, which leaves "0 " with its trailing blank.
        EXPECT_EQ(answer->body, background ? "32 u=7" : "0 ");
    }
}

TEST_F(HttpTest, StreamHandsOverEachPieceAsItArrivesThenOneCompletion) {
    // The server holds this answer open until finish(), so the test can look at the first piece
    // while the rest has not been sent.
    auto stream = server.stream("POST", "/v1/operations/quick-actions");
    Seen seen;
    auto post = request("/v1/operations/quick-actions", "POST");
    post.body = "{}";
    startStream(post, seen);

    stream->sendEvent("operation.started", "{}");
    ASSERT_TRUE(testing::runMainUntil([&] { return !seen.data.empty(); }));
    // The second event goes out further down, so at this point there can be no "end" yet: the
    // piece was handed over on arrival and not kept back for the whole answer.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"head 200", "data"}));
    EXPECT_EQ(seen.data, "event: operation.started\ndata: {}\n\n");

    // The line break within the data makes two "data:" lines of one event, which is how an event
    // stream carries text of several lines.
    stream->sendEvent("operation.text_delta", "{\"delta\":\"Hi\"}\n{\"more\":1}");
    stream->finish();
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.outcome.has_value(); }));
    EXPECT_TRUE(seen.outcome->has_value());
    // Just the last entry is compared, since the second event may come in one piece or in several.
    EXPECT_EQ(seen.events.back(), "end");
    EXPECT_EQ(seen.data, "event: operation.started\ndata: {}\n\n"
                         "event: operation.text_delta\ndata: {\"delta\":\"Hi\"}\ndata: {\"more\":1}\n\n");
}

TEST_F(HttpTest, CancelFromAnotherThreadEndsTheStreamOnce) {
    auto stream = server.stream("GET", "/events");
    Seen seen;
    auto task = startStream(request("/events"), seen);
    stream->send("first");
    // Waits for the first bytes, so that the cancel meets a stream whose handlers are already at
    // work.
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.data == "first"; }));

    // The thread is joined before the second cancel, so the two do not overlap; the second finds
    // the stream ended and must not bring another "end".
    std::thread([task] { task->cancel(); }).join();
    task->cancel();
    // Runs what is already posted and waits for nothing from the network, where the server's side
    // is still open.
    clock.runUntilIdle();
    ASSERT_TRUE(seen.outcome.has_value()) << "the cancelled completion is posted by cancel itself";
    ASSERT_FALSE(seen.outcome->has_value());
    EXPECT_EQ(seen.outcome->error().code, Code::cancelled);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"head 200", "data", "end"}));
}

TEST_F(HttpTest, TimeLimitsRunOnTheActiveClock) {
    server.hang("GET", "/silent");
    std::optional<Answer> answer;
    auto silent = request("/silent");
    silent.timeout = 30;
    http.send(silent, DispatchQueue::main(), [&](Answer a) { answer = std::move(a); });
    // Just short of the 30 seconds nothing may happen; the next step reaches 30.0 exactly, and the
    // answer must be there when advance returns, without a run of the main loop.
    clock.advance(29.9);
    EXPECT_FALSE(answer.has_value());
    clock.advance(0.1);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().code, Code::timedOut);

    // The idle limit counts from the last bytes that came.
    auto stream = server.stream("GET", "/slow");
    Seen seen;
    auto slow = request("/slow");
    slow.idleTimeout = 5;
    startStream(slow, seen);
    stream->send("a");
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.data == "a"; }));
    // "a" came at 0 and "b" comes at 4, which moves the end from 5 to 9: the stream still stands
    // at 8 and times out at 9. Each piece is awaited before the clock moves on, or the limit would
    // be counted from an earlier one.
    clock.advance(4);
    stream->send("b");
    ASSERT_TRUE(testing::runMainUntil([&] { return seen.data == "ab"; }));
    clock.advance(4);
    EXPECT_FALSE(seen.outcome.has_value());
    clock.advance(1);
    ASSERT_TRUE(seen.outcome.has_value());
    EXPECT_EQ(seen.outcome->error().code, Code::timedOut);
}

// An exchange is awaited from the outside while it lasts, its address without the query, and a
// test's clock runs in real time meanwhile; the wait ends with the exchange.
TEST_F(HttpTest, AnExchangeIsAnAwaitedAnswerWhileItLasts) {
    auto stream = server.stream("GET", "/slow");
    std::optional<Answer> answer;
    // The query must not show in the description of what is awaited: the text expected below ends
    // at /slow.
    http.send(request("/slow?key=secret"), DispatchQueue::main(), [&](Answer a) { answer = std::move(a); });
    EXPECT_THAT(testing::awaitedAnswers(),
                ::testing::ElementsAre(std::pair{"the answer to GET " + server.url("/slow"), false}));
    stream->send("done");
    stream->finish();
    // Both conditions are needed, as the completion may have run a moment before the exchange is
    // taken off the list.
    ASSERT_TRUE(
        testing::runMainUntil([&] { return answer.has_value() && testing::awaitedAnswers().empty(); }));
    EXPECT_EQ((*answer)->body, "done");
}

// An exchange that ended is still awaited while its completion waits on its queue: the app has yet
// to do what the answer asks, so a test's clock must not step past it.
TEST_F(HttpTest, AnEndedExchangeIsAwaitedUntilItsCompletionHasRun) {
    auto stream = server.stream("GET", "/slow");
    DispatchQueue queue("com.marlet.test.answers");
    Semaphore gate;
    // Holds the queue in its first block until the gate opens, so the completion posted behind it
    // cannot run meanwhile.
    queue.async([&] { gate.wait(); });
    std::atomic<bool> completed = false;
    auto task = http.send(request("/slow"), queue, [&](Answer) { completed = true; });
    // Cancelling ends the exchange without any answer from the server; what remains is its
    // completion, stuck behind the gate.
    task->cancel();
    EXPECT_EQ(testing::awaitedAnswers().size(), 1u) << "its completion is still queued";
    gate.signal();
    EXPECT_TRUE(testing::runMainUntil([&] { return completed.load() && testing::awaitedAnswers().empty(); }));
    stream->finish();
}

// A server that answers the first request it reads with `answer`, whatever it was asked.
class OneAnswerServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. The
    // socket listens before the thread starts, so a client that connects as soon as the
    // constructor is done waits in the backlog even if accept has not been reached.
    explicit OneAnswerServer(std::string answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            // One read is enough, as the request's content is not used: it waits for the client to
            // have sent something before the answer goes out. The `!` under the casts quiets the
            // compiler where a plain cast to void would still warn of an unused result.
            int connection = accept(listener_, nullptr, nullptr);
            char request[4096];
            (void)!read(connection, request, sizeof(request));
            (void)!write(connection, answer_.data(), answer_.size());
            close(connection);
        });
    }
    ~OneAnswerServer() {
        // The thread ends after one connection has been served, so a test that makes such a server
        // has to connect to it once; otherwise this join would wait on accept. The listener is
        // closed after that, when nobody uses it.
        thread_.join();
        close(listener_);
    }
    int port() const { return port_; }

private:
    const std::string answer_;
    int listener_;
    int port_;
    std::thread thread_;
};

// The process environment's proxy for https, which libcurl reads for every transfer, for one test.
class HttpsProxyInEnvironment {
public:
    explicit HttpsProxyInEnvironment(const std::string& proxy) {
        for (const char* name :
             {"https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
            // The value is copied into the map before the variable is unset, since the pointer
            // from getenv need not stay valid afterwards. The names that exempt hosts from a proxy
            // are cleared too, or the test's host might bypass it.
            if (const char* value = std::getenv(name)) {
                saved_.emplace(name, value);
            }
            unsetenv(name);
        }
        setenv("https_proxy", proxy.c_str(), 1);
    }
    ~HttpsProxyInEnvironment() {
        // Comes before the restoring: if https_proxy was set earlier it is in the map and returns
        // with its old value, and if it was not, it stays unset.
        unsetenv("https_proxy");
        for (const auto& [name, value] : saved_) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> saved_;
};

TEST_F(HttpTest, FailuresOfTheExchangeAreTyped) {
    server.replyCut("GET", "/cut", std::string(100, 'x'), 10);
    // A redirect to itself. The table asks for it under web.test, as a request to the loopback
    // address would stop at the first 302 and never run into the limit on redirects.
    server.reply("GET", "/loop", {302, "", "text/plain", {{"Location", "/loop"}}});
    (void)named("/loop");
    auto stream = server.stream("GET", "/cut-stream");
    // The server breaks the stream off after a part, before it has ended in order. That must be
    // reported as a lost connection, not passed on as a complete answer with the body "partial".
    stream->send("partial");
    stream->cut();
    // Speaks first like another protocol, with no HTTP status line; the bytes must not be taken
    // for a body.
    OneAnswerServer notHttp("SSH-2.0-OpenSSH_9.2\r\n\r\nnonsense\r\n");

    struct Case {
        std::string url;
        Code code;
    };
    // The first port has no listener, so the connection is refused. The last two never reach a
    // server: one is no address at all, and the other has a scheme outside http and https.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(testing::freeLoopbackPort()) + "/", Code::connectionRefused},
        {server.url("/cut"), Code::connectionLost},
        {server.url("/cut-stream"), Code::connectionLost},
        {"http://web.test/loop", Code::tooManyRedirects},
        {"http://127.0.0.1:" + std::to_string(notHttp.port()) + "/", Code::badResponse},
        {"not a url", Code::badURL},
        {"ftp://127.0.0.1/file", Code::badURL},
    };
    for (const auto& c : cases) {
        Http::Request r;
        r.url = c.url;
        Answer answer = exchange(r);
        ASSERT_FALSE(answer.has_value()) << c.url;
        EXPECT_EQ(answer.error().code, c.code) << c.url << ": " << answer.error().message;
    }
}

TEST_F(HttpTest, AProxyThatWantsCredentialsForItsTunnelIsToldApart) {
    struct Case {
        std::string answer;
        Code code;
    };
    // An https request through a proxy begins with a CONNECT, and it is that which these heads
    // answer; no TLS is ever spoken. Just the 407 asks for credentials, other refusals count as a
    // lost connection.
    const Case cases[] = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"office\"\r\n",
         Code::authenticationRequired},
        {"HTTP/1.1 502 Bad Gateway\r\n", Code::connectionLost},
    };
    for (const auto& c : cases) {
        // Made anew for each case, as it answers one connection. The empty line added here ends
        // the head, and the length of 0 tells the client to expect no body after it.
        OneAnswerServer proxy(c.answer + "Content-Length: 0\r\n\r\n");
        HttpsProxyInEnvironment environment("http://127.0.0.1:" + std::to_string(proxy.port()));
        Http::Request r;
        r.url = "https://auth.test/auth/v1/token";
        const Answer answer = exchange(r);
        ASSERT_FALSE(answer.has_value()) << c.answer;
        EXPECT_EQ(answer.error().code, c.code) << c.answer << answer.error().message;
    }
}

TEST_F(HttpTest, ConnectToLetsARealHostNameReachTheLoopbackServer) {
    server.reply("GET", "/v1/ping", {200, "pong"});
    http.addConnectTo({"api.marlet.app", 80, "127.0.0.1", server.port()});
    Http::Request ping;
    ping.url = "http://api.marlet.app/v1/ping";
    Answer answer = exchange(ping);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->body, "pong");
    // The server sees the name from the URL, not the address connected to; the entry changes where
    // the connection goes and leaves the request alone.
    EXPECT_EQ(server.requests().at(0).header("Host"), "api.marlet.app");
    // An entry holds for its host and port together: port 80 is led to the server, while 443 of
    // the same host comes back as it was asked for.
    EXPECT_EQ(http.connectionTarget("api.marlet.app", 80),
              std::pair(std::string("127.0.0.1"), server.port()));
    EXPECT_EQ(http.connectionTarget("api.marlet.app", 443), std::pair(std::string("api.marlet.app"), 443));
}

TEST_F(HttpTest, AnHttpsServerIsTrustedOnlyByTheHttpGivenItsCertificate) {
    const auto certificate = testing::TestCertificate::make("service.test");
    testing::TempFolder folder("http-tls");
    // The TLS server takes its certificate and key as paths, so both are written to a folder that
    // lives as long as the test.
    const auto certificateFile = folder.write("cert.pem", certificate.certificatePem);
    const auto keyFile = folder.write("key.pem", certificate.privateKeyPem);
    httplib::SSLServer tls(certificateFile.c_str(), keyFile.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.set_keep_alive_max_count(1); // nothing left for the server to wait on when it stops
    tls.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello", "text/plain");
    });
    // Bound before the thread starts, so the port is known to the requests below.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    Http::Request hello;
    hello.url = "https://service.test/hello";
    // The connect-to entry is added to the client passed in, since one made in the test has none
    // yet. Any failure comes out as "refused", which lets each step below be compared as plain
    // text.
    auto reach = [&](Http& through) {
        through.addConnectTo({"service.test", 443, "127.0.0.1", port});
        std::optional<Answer> answer;
        through.send(hello, DispatchQueue::main(), [&](Answer a) { answer = std::move(a); });
        EXPECT_TRUE(testing::runMainUntil([&] { return answer.has_value(); }));
        return answer && *answer ? (*answer)->body : "refused";
    };

    EXPECT_EQ(reach(http), "refused") << "unknown to the system";
    EXPECT_FALSE(http.addTrustedCertificate("-----BEGIN CERTIFICATE-----\nnot one\n"));
    // This certificate is well formed, so adding it succeeds, yet it belongs to another key. The
    // refusal after it shows that a matching name does not make a server trusted.
    EXPECT_TRUE(http.addTrustedCertificate(testing::TestCertificate::make("service.test").certificatePem));
    EXPECT_EQ(reach(http), "refused") << "another key of the same name";
    EXPECT_TRUE(http.addTrustedCertificate(certificate.certificatePem));
    EXPECT_EQ(reach(http), "hello");
    Http other;
    EXPECT_EQ(reach(other), "refused") << "trusted by the one Http alone";
    // Makes listen_after_bind return; without it the join would wait for ever.
    tls.stop();
    serving.join();
}

TEST_F(HttpTest, MultipartBodyArrivesAsItsParts) {
    server.reply("POST", "/inference", {200, "{\"text\":\"ok\"}", "application/json"});
    // Bytes chosen to break careless handling: NULs, a line that looks like a boundary and a byte
    // that is not valid UTF-8. The length taken from the array keeps the NULs inside and leaves
    // out the one that ends the literal.
    const char wav[] = "RIFF\0\0\r\n--not-a-boundary\r\n\xff";
    const std::string audio(wav, sizeof(wav) - 1);
    MultipartBody body("Boundary-test-" + Crypto::uuidString());
    body.addFile("file", "rec.wav", "audio/wav", audio);
    body.addField("response_format", "verbose_json");
    body.addField("temperature", "0");
    auto post = request("/inference", "POST");
    // The type names the boundary, without which the server cannot split the body, and the client
    // adds no type by itself.
    post.headers = {{"Content-Type", body.contentType()}};
    post.body = body.bytes();
    Answer answer = exchange(post);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->body, "{\"text\":\"ok\"}");

    auto parts = server.requests().at(0).parts;
    ASSERT_EQ(parts.size(), 3u);
    // Looked up by name, so the test does not depend on the order of the parts.
    std::map<std::string, testing::LoopbackServer::Request::Part> byName;
    for (auto& part : parts) {
        byName[part.name] = part;
    }
    EXPECT_EQ(byName["file"].filename, "rec.wav");
    EXPECT_EQ(byName["file"].contentType, "audio/wav");
    EXPECT_EQ(byName["file"].content, audio);
    EXPECT_EQ(byName["response_format"].content, "verbose_json");
    EXPECT_EQ(byName["temperature"].content, "0");
}

TEST(HttpTeardownTest, WhatIsInFlightEndsSilentlyWithThePlatform) {
    // Stands outside the platform's scope, so the server is still there while the platform ends
    // and the request is truly in flight.
    testing::LoopbackServer server;
    server.hang("GET", "/silent");
    bool called = false;
    {
        Platform platform(std::make_shared<ManualClock>());
        Http::Request silent;
        silent.url = server.url("/silent");
        auto task = Http::shared().send(silent, DispatchQueue::main(), [&](Answer) { called = true; });
        // Waits until the request has reached the server; otherwise the platform might end before
        // anything was sent.
        ASSERT_TRUE(server.waitForRequests(1));
        // Letting go of the handle does not have to end the request: what is checked is that the
        // platform's own end keeps the completion from running.
        task.reset();
    }
    EXPECT_FALSE(called);
}

// A service made after the client goes before it, and the queue its answers come on with it: what is
// still in flight when the platform begins to end is cancelled then, so nothing reaches that queue,
// and a request made later in the end, even one that fails before it goes out, goes nowhere either.
TEST(HttpTeardownTest, WhatIsInFlightIsCancelledBeforeAQueueItAnswersOnGoes) {
    testing::LoopbackServer server;
    auto late = server.stream("GET", "/late");
    std::atomic<int> called = 0;
    // Starts out filled, so the check for an empty list at the end fails if the service's last
    // step never ran.
    std::vector<std::pair<std::string, bool>> awaitedAtItsEnd{{"not yet ended", true}};
    {
        Platform platform(std::make_shared<ManualClock>());
        Http& http = Http::shared();
        struct Service {
            DispatchQueue answers{"com.marlet.test.answers"};
            std::function<void()> atItsEnd;
            // A destructor's body runs before the members are destroyed, so `answers` still exists
            // while atItsEnd sends requests that name it.
            ~Service() { atItsEnd(); }
        };
        auto& service = platform.shared<Service>();
        Http::Request request;
        request.url = server.url("/late");
        http.send(request, service.answers, [&](Answer) { ++called; });
        ASSERT_TRUE(server.waitForRequests(1));
        // `request` is copied because the local one is destroyed before the platform, and this
        // runs during the platform's destruction.
        service.atItsEnd = [&, request] {
            http.send(request, service.answers, [&](Answer) { ++called; });
            Http::Request failing;
            // Fails on its scheme with no server involved, so its error could be posted at once;
            // even that must not reach the queue now.
            failing.url = "ftp://example.com/not-http";
            http.send(failing, service.answers, [&](Answer) { ++called; });
            awaitedAtItsEnd = testing::awaitedAnswers();
            // The answer to the first request comes while the platform is ending; as that request
            // was cancelled, its completion must not run.
            late->send("the answer, late");
            late->finish();
        };
    }
    EXPECT_TRUE(awaitedAtItsEnd.empty()) << awaitedAtItsEnd.front().first;
    EXPECT_EQ(called, 0);
}

} // namespace
} // namespace marlet::platform

namespace marlet::platform {
namespace {

TEST(HttpErrorTest, TheNumbersOfTheFailuresLogsTellApart) {
    using Code = Http::Error::Code;
    // The extra parentheses are for the macro, which would otherwise take the comma within the
    // braces as one between its arguments. A bad URL gets the plain -1, while the other four each
    // have a number of their own.
    EXPECT_EQ((Http::Error{Code::connectionRefused, {}}.number()), -1004);
    EXPECT_EQ((Http::Error{Code::connectionLost, {}}.number()), -1005);
    EXPECT_EQ((Http::Error{Code::timedOut, {}}.number()), -1001);
    EXPECT_EQ((Http::Error{Code::cancelled, {}}.number()), -999);
    EXPECT_EQ((Http::Error{Code::badURL, {}}.number()), -1);
}

} // namespace
} // namespace marlet::platform
