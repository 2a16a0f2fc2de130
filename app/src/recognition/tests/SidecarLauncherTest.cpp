/*
 * Drives SidecarLauncher with real children that run /bin/sleep in place of a server, and checks
 * what it reports, publishes and logs at each stage of a raise. A raise passes through a listener
 * check, a spawn callback and a hand-over callback, while a stop callback gets rid of a child that
 * was replaced or overtaken. Semaphores in the check or the spawn fix the order of events, and the
 * fixture's clock is stepped instead of waiting. Spawns happen off the main thread, so the list of
 * started children is shared under a lock.
 */
#include "recognition/SidecarLauncher.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <gmock/gmock.h>
#include <mutex>
#include <sys/stat.h>

namespace marlet {
namespace {

using platform::Process;
using ::testing::ElementsAre;
using ProcessPointer = SidecarLauncher::ProcessPointer;

class SidecarLauncherTest : public testing::AppTest {
protected:
    // Some tests end with a child still running, and it would sleep on for up to 30 s. Killing the
    // children here also covers a test that left early at a failed ASSERT.
    ~SidecarLauncherTest() override {
        std::lock_guard lock(startedLock_);
        for (auto& process : started_) {
            process->kill();
        }
    }

    // A child that runs but listens nowhere.
    ProcessPointer sleeper() {
        Process::Options options;
        options.executable = "/bin/sleep";
        options.arguments = {"30"};
        auto launched = Process::launch(options);
        EXPECT_TRUE(launched);
        std::lock_guard lock(startedLock_);
        started_.push_back(launched->process);
        return launched->process;
    }

    // The children spawn on the launcher's queue while the test reads them on the main thread.
    ProcessPointer started(std::size_t index) const {
        // at() throws for an index that no spawn has reached yet, so the clock must run first. The
        // pointer is copied out under the lock, because a later push_back may move the vector's
        // storage.
        std::lock_guard lock(startedLock_);
        return started_.at(index);
    }
    ProcessPointer lastStarted() const {
        std::lock_guard lock(startedLock_);
        return started_.back();
    }

    SidecarLauncher::ProcessCallback stopper() {
        // Keeps the pids in the order of the calls, so a test can tell which children the launcher
        // asked to stop and how often. A child taken with takeChildForStop() does not pass through
        // here.
        return [this](const ProcessPointer& process) {
            stopped.push_back(process->processIdentifier());
            process->terminate();
        };
    }

    std::string portFile() const { return (home() / "logs" / "side.port").string(); }

    // Guards started_; mutable because the const readers lock it too.
    mutable std::mutex startedLock_;
    std::vector<ProcessPointer> started_;
    std::vector<pid_t> stopped;
    // Returns at once, so a raise that uses it goes straight on to its spawn.
    const SidecarLauncher::Probe quietProbe = [](int, const std::function<bool()>&) {};
};

TEST_F(SidecarLauncherTest, AFixedPortNeedsNoPortFileAndCountsAsRunningWithoutAChild) {
    std::filesystem::create_directories(home() / "logs");
    // The 4711 in the file must neither win over the fixed port 8911 nor be overwritten by it.
    std::ofstream(portFile()) << "4711\n";
    SidecarLauncher launcher("fixup-daemon", 8911, portFile(), quietProbe);
    EXPECT_EQ(launcher.port(), 8911);
    EXPECT_TRUE(launcher.isRunning());
    std::vector<int> ports;
    launcher.raise(
        [&](int port) {
            ports.push_back(port);
            return sleeper();
        },
        stopper(), [](const ProcessPointer&) {});
    clock.runUntilIdle();
    EXPECT_THAT(ports, ElementsAre(8911));
    EXPECT_TRUE(launcher.childIsRunning());
    EXPECT_FALSE(launcher.isRunning()); // a child of its own must really listen there
    // Takes the child off the launcher without ending it; the fixture kills it later. The port
    // file survives this too, while a launcher with a system port removes its file when its child
    // is detached.
    launcher.takeChildForStop();
    EXPECT_EQ(testing::readBack(portFile()).value_or(""), "4711\n");
}

TEST_F(SidecarLauncherTest, ASystemPortIsPublishedPrivatelyAndTheStaleFileRemoved) {
    std::filesystem::create_directories(home() / "logs");
    std::ofstream(portFile()) << "4711\n";
    // The constructor alone removes the old file, before any raise, so a reader cannot take the
    // 4711 of an earlier run for the current port.
    SidecarLauncher launcher("whisper-server", std::nullopt, portFile(), quietProbe);
    EXPECT_FALSE(std::filesystem::exists(portFile()));

    ProcessPointer handed;
    launcher.raise([&](int) { return sleeper(); }, stopper(), [&](const ProcessPointer& p) { handed = p; });
    clock.runUntilIdle();
    ASSERT_TRUE(handed);
    EXPECT_EQ(launcher.currentChild(), handed);
    EXPECT_GT(launcher.port(), 0);
    EXPECT_EQ(testing::readBack(portFile()).value_or(""), std::to_string(launcher.port()) + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(portFile().c_str(), &info), 0);
    // The owner may read and write, nobody else. The mask drops the file type bits that st_mode
    // also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(portFile() + ".new"));
    // Running, but not listening on its port: not up, and nothing is remembered as verified.
    EXPECT_TRUE(launcher.childIsRunning());
    EXPECT_FALSE(launcher.isRunning());

    // A second raise stops the first child on the caller's thread and hands over a new one.
    launcher.raise([&](int) { return sleeper(); }, stopper(), [&](const ProcessPointer& p) { handed = p; });
    EXPECT_THAT(stopped, ElementsAre(started(0)->processIdentifier()));
    clock.runUntilIdle();
    EXPECT_EQ(handed, started(1));

    // Detaching goes by identity. The replaced child must not take down its successor, so its call
    // returns false; the current child's call returns true, removes the port file and sets the
    // port back to 0.
    EXPECT_FALSE(launcher.detachIfCurrent(*started(0)));
    EXPECT_TRUE(launcher.detachIfCurrent(*started(1)));
    EXPECT_FALSE(std::filesystem::exists(portFile()));
    EXPECT_EQ(launcher.port(), 0);
    EXPECT_TRUE(logLinesStarting("whisper-server:").empty());
}

TEST_F(SidecarLauncherTest, ARaiseOvertakenBeforeOrDuringItsSpawnGivesUp) {
    // Checks wait until the second raise is asked, so the first raise is overtaken before its
    // spawn, whether its check began before the second raise or not.
    auto secondAsked = std::make_shared<platform::Semaphore>(0);
    SidecarLauncher launcher(
        "whisper-server", std::nullopt, portFile(),
        [secondAsked](int, const std::function<bool()>&) {
            secondAsked->wait();
            secondAsked->signal(); // stays open for every later check
        },
        10);
    int spawns = 0;
    int handedOver = 0;
    auto onSpawned = [&](const ProcessPointer&) { ++handedOver; };
    // Overtaken before its spawn: no word, no spawn.
    launcher.raise([&](int) { return ++spawns, sleeper(); }, stopper(), onSpawned);
    // Both raises count into the same two variables, so 1 and 1 mean that the first gave up before
    // its spawn callback and the second went all the way through.
    launcher.raise([&](int) { return ++spawns, sleeper(); }, stopper(), onSpawned);
    secondAsked->signal();
    clock.runUntilIdle();
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(handedOver, 1);

    // Stopped while it spawns: the fresh process is stopped with a word, and nothing is up.
    auto child = launcher.takeChildForStop();
    ASSERT_TRUE(child);
    // Holds the spawn callback until the main thread has seen isRaising(); otherwise the raise
    // could be over before the question is asked.
    platform::Semaphore seenRaising;
    launcher.raise(
        [&](int) {
            seenRaising.wait();
            auto process = sleeper();
            // Nothing has been handed over yet, so there is no child to return, but the call still
            // overtakes the raise. Once the callback returns, the launcher passes the fresh
            // process to the stop callback instead of onSpawned.
            EXPECT_FALSE(launcher.takeChildForStop());
            return process;
        },
        stopper(), onSpawned);
    EXPECT_TRUE(launcher.isRaising());
    seenRaising.signal();
    clock.runUntilIdle();
    EXPECT_EQ(handedOver, 1);
    EXPECT_FALSE(launcher.isUpOrRaising());
    EXPECT_THAT(stopped, ElementsAre(lastStarted()->processIdentifier()));
    EXPECT_THAT(logLinesStarting("whisper-server:"),
                ElementsAre("whisper-server: the raise was superseded while spawning - stopping pid " +
                            std::to_string(lastStarted()->processIdentifier())));
}

TEST_F(SidecarLauncherTest, AHungListenerCheckDelaysOneRaiseAndIsSkippedByTheNext) {
    auto release = std::make_shared<platform::Semaphore>(0);
    std::atomic<bool> sawAbandoned = false;
    SidecarLauncher launcher(
        "whisper-server", std::nullopt, portFile(),
        [release, &sawAbandoned](int, const std::function<bool()>& abandoned) {
            release->wait();
            sawAbandoned = abandoned();
        },
        3);
    int spawns = 0;
    launcher.raise([&](int) { return ++spawns, sleeper(); }, stopper(), [](const ProcessPointer&) {});
    // The limit is 3 s: after 2.9 s the raise still waits for its check, and at 3.0 s it goes on
    // and spawns.
    clock.advance(2.9);
    EXPECT_EQ(spawns, 0);
    clock.advance(0.1);
    EXPECT_EQ(spawns, 1);
    // The first check still hangs, so this raise starts no second one and has no limit to sit out.
    launcher.raise([&](int) { return ++spawns, sleeper(); }, stopper(), [](const ProcessPointer&) {});
    clock.runUntilIdle();
    EXPECT_EQ(spawns, 2);
    auto lines = logLinesStarting("⚠ port ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0],
                ::testing::MatchesRegex("⚠ port [0-9]+: the listener check has not returned in 3000 ms - "
                                        "whisper-server goes on without it\\. If something else holds "
                                        "the port, the sidecar's own log says so"));
    EXPECT_THAT(lines[1], ::testing::MatchesRegex("⚠ port [0-9]+: an earlier listener check has still not "
                                                  "returned - whisper-server goes on without a second one"));
    // The hung check can now end, and abandoned() must tell it that its raise went on. It writes
    // to a local variable by reference, so it has to finish before the test returns.
    release->signal();
    clock.runUntilIdle();
    EXPECT_TRUE(sawAbandoned);
}

// A server that is not up yet: asked every 0.02 s for two seconds, then every 0.3 s.
TEST_F(SidecarLauncherTest, TheReadinessPollAsksOftenAtFirstAndThenLess) {
    std::atomic<int> turns = 0;
    std::atomic<bool> done = false;
    // pollUntilAnswering blocks its thread until it has a result, while the main thread must stay
    // free to move the clock. That is why the counters are atomic.
    platform::DispatchQueue::global().async([&] {
        EXPECT_FALSE(SidecarLauncher::pollUntilAnswering(
            8,
            [&]() -> std::optional<std::string> {
                ++turns;
                return std::nullopt;
            },
            [](const platform::Http::Response&) { return true; }));
        done = true;
    });
    // Two seconds at 0.02 s apart make 100 turns, and the next six at 0.3 s apart add 20. The
    // margins allow for a turn that falls right on a boundary.
    clock.advance(2.0);
    EXPECT_NEAR(turns.load(), 100, 1);
    clock.advance(6.0);
    EXPECT_NEAR(turns.load(), 120, 2);
    clock.advance(0.3);
    EXPECT_TRUE(done) << "the last pause ends past the 8 s";
}

} // namespace
} // namespace marlet
