/*
 * Drives recognition requests through the shared queue to a loopback server and checks who goes
 * first, what the waiting time counts and what a refused request reports. `send` opens an
 * unanswered stream under the job's name, `release` answers it and waits for the completion, and
 * `startedSoFar` gives the order of starts once the clock has nothing left to run. Completions
 * arrive off the main thread, so `started` and `results` are guarded by `mutex`. The last two
 * tests use `RecognitionRequestQueue` directly, without a server.
 */
#include "dictation/RecognitionTransport.hpp"

#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gmock/gmock.h>
#include <map>
#include <mutex>

namespace marlet::testing {
namespace {

using platform::Http;
using Priority = RecognitionRequestQueue::Priority;
using Result = RecognitionTransport::Result;
using ::testing::ElementsAre;

// Requests to a loopback server whose answers the test releases one by one; each request has its
// own path, named after the job.
class RecognitionTransportTest : public AppTest {
protected:
    void send(const std::string& name, Priority priority, std::function<bool()> shouldStart = {}) {
        // The answer is registered before the request goes out, because an idle queue may start it
        // at once. `answers` needs no lock: `send` and `release` touch it from the test's own
        // thread.
        answers[name] = server.stream("POST", "/" + name, 200, "text/plain");
        Http::Request request;
        request.method = "POST";
        request.url = server.url("/" + name);
        request.body = name;
        RecognitionTransport::send(
            request, priority,
            [this, name] {
                std::lock_guard lock(mutex);
                started.push_back(name);
            },
            std::move(shouldStart),
            [this, name](Result result) {
                EXPECT_FALSE(platform::Thread::isMainThread());
                std::lock_guard lock(mutex);
                results.emplace(name, std::move(result));
            });
    }
    // Lets the server answer the job and waits until its completion came and the queue moved on.
    void release(const std::string& name) {
        answers.at(name)->send(name + " heard");
        answers.at(name)->finish();
        // The completion comes from another thread, so this waits for it instead of reading at
        // once. A failed `ASSERT_TRUE` leaves this helper but not the test that called it.
        ASSERT_TRUE(runMainUntil([&] { return result(name).has_value(); })) << name;
        clock.runUntilIdle();
    }
    std::optional<Result> result(const std::string& name) {
        std::lock_guard lock(mutex);
        auto found = results.find(name);
        return found == results.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<std::string> startedSoFar() {
        clock.runUntilIdle();
        std::lock_guard lock(mutex);
        return started;
    }

    LoopbackServer server;
    std::map<std::string, std::shared_ptr<LoopbackServer::Stream>> answers;
    std::mutex mutex;
    std::vector<std::string> started;
    std::map<std::string, Result> results;
};

TEST_F(RecognitionTransportTest, ForegroundRequestsGoFirstAndBackgroundOnesWaitForTheLastDictation) {
    send("b0", Priority::background);
    EXPECT_THAT(startedSoFar(), ElementsAre("b0"));
    // Two dictations are open from here on, and background work waits until both have ended. `b0`
    // keeps its place, as a request already on the wire is not interrupted.
    RecognitionTransport::beginForeground("A");
    RecognitionTransport::beginForeground("B");
    send("b1", Priority::background);
    send("f1", Priority::foreground);
    send("b2", Priority::background);
    send("f2", Priority::foreground);
    EXPECT_THAT(startedSoFar(), ElementsAre("b0")) << "one request on the wire at a time";

    release("b0");
    EXPECT_THAT(startedSoFar(), ElementsAre("b0", "f1"));
    release("f1");
    release("f2");
    RecognitionTransport::endForeground("A");
    // Ending an owner that never began must not count as ending B.
    RecognitionTransport::endForeground("nobody");
    EXPECT_THAT(startedSoFar(), ElementsAre("b0", "f1", "f2")) << "dictation B is still in progress";
    RecognitionTransport::endForeground("B");
    EXPECT_THAT(startedSoFar(), ElementsAre("b0", "f1", "f2", "b1"));
    release("b1");
    release("b2");
    EXPECT_THAT(startedSoFar(), ElementsAre("b0", "f1", "f2", "b1", "b2"));

    auto f1 = result("f1");
    EXPECT_EQ(f1->body, "f1 heard");
    EXPECT_EQ(f1->response->status, 200);
    EXPECT_FALSE(f1->error);
    EXPECT_EQ(f1->waitMilliseconds, 0) << "the clock stood still";
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) {
        paths.push_back(request.path);
    }
    EXPECT_THAT(paths, ElementsAre("/b0", "/f1", "/f2", "/b1", "/b2"));
}

TEST_F(RecognitionTransportTest, ARefusedStartIsCancelledAndTheNextRequestGoes) {
    send("b0", Priority::background);
    // `late` comes before `next` in line, yet its check says no. It still gets a completion, with
    // an error and neither body nor response, so its caller is not left waiting; the two requests
    // the server saw are `b0` and `next`.
    send("late", Priority::foreground, [] { return false; });
    send("next", Priority::foreground, [] { return true; });
    release("b0");
    ASSERT_TRUE(runMainUntil([&] { return result("late").has_value(); }));
    auto late = result("late");
    ASSERT_TRUE(late->error);
    EXPECT_EQ(late->error->code, Http::Error::Code::cancelled);
    EXPECT_EQ(late->error->message, "cancelled");
    EXPECT_FALSE(late->body);
    EXPECT_FALSE(late->response);
    EXPECT_THAT(startedSoFar(), ElementsAre("b0", "next")) << "the refused request never started";
    release("next");
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(RecognitionTransportTest, ARequestBehindAThreeSecondOneWaitedThreeThousandMilliseconds) {
    send("b0", Priority::background);
    clock.runUntilIdle();
    send("f1", Priority::foreground);
    // Draining the queue before the advance lets `f1` be taken in at time zero, so the whole 3.0 s
    // count as its wait. `b0` found the wire free and waited 0, however long its answer took.
    clock.runUntilIdle();
    clock.advance(3.0);
    release("b0");
    release("f1");
    EXPECT_EQ(result("b0")->waitMilliseconds, 0);
    EXPECT_EQ(result("f1")->waitMilliseconds, 3000);
}

TEST_F(RecognitionTransportTest, ALateOrRepeatedDoneChangesNothing) {
    auto& queue = RecognitionRequestQueue::shared();
    RecognitionRequestQueue::Done firstDone;
    // `keep` receives the job's `Done`, so the test can call it later and more than once. Without
    // it the `Done` is dropped uncalled when the job returns, which leaves `b` on the wire and `c`
    // waiting. Storing it under `mutex` makes it visible to the test thread after `startedSoFar`.
    auto job = [this](std::string name, RecognitionRequestQueue::Done* keep) {
        return [this, name, keep](std::int64_t, RecognitionRequestQueue::Done done) {
            std::lock_guard lock(mutex);
            started.push_back(name);
            if (keep) {
                *keep = std::move(done);
            }
        };
    };
    queue.submit(Priority::background, job("a", &firstDone));
    queue.submit(Priority::background, job("b", nullptr));
    queue.submit(Priority::background, job("c", nullptr));
    EXPECT_THAT(startedSoFar(), ElementsAre("a"));
    firstDone();
    EXPECT_THAT(startedSoFar(), ElementsAre("a", "b"));
    firstDone();
    EXPECT_THAT(startedSoFar(), ElementsAre("a", "b")) << "b is still on the wire";
}

// A queue let go just after work was posted to it ends its worker before its own state goes, so no
// block still running touches the owners it held.
TEST_F(RecognitionTransportTest, AQueueLetGoWithWorkPostedEndsItsWorkerFirst) {
    // Whether the posted blocks have run by `reset` depends on thread timing, so one round proves
    // little. There is no expectation here: a crash or a hang is what would show a failure.
    for (int round = 0; round < 20; ++round) {
        auto queue = std::make_shared<RecognitionRequestQueue>();
        queue->addForegroundOwner("dictation");
        queue->removeForegroundOwner("dictation");
        queue.reset();
    }
}

} // namespace
} // namespace marlet::testing
