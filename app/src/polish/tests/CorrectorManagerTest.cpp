/*
 * Runs the shared corrector manager against a real daemon binary and checks what it starts, logs
 * and leaves behind; it is compiled only where FIXUP_DAEMON_PATH is defined. The manager blocks
 * while it waits, so the helpers put that call on a second thread while the test's own thread
 * moves the clock. Daemon, engine and weights are installed by the tests that need them, which
 * lets others check what happens when one is absent. Log lines serve as the record of starts,
 * waits and refusals, and their counts show that a message is not repeated. State lives in the
 * shared manager, the defaults and the environment, so a fixed port must be set before the manager
 * is first used.
 */
#include "polish/CorrectorManager.hpp"

#include "common/Log.hpp"
#include "diagnostics/DeathChild.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Thread.hpp"
#include "polish/PolishSetting.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#ifdef FIXUP_DAEMON_PATH
namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::TokenizerFixture;

// "polish: correction waited for the corrector <ms> ms" and the tail.
::testing::Matcher<std::string> waitedLine(const std::string& tail) {
    // The number of milliseconds varies from run to run and is left unmatched. With an empty tail
    // the line must end in " ms", so a line that also carries the idle-release note does not
    // match.
    return ::testing::AllOf(::testing::StartsWith("polish: correction waited for the corrector "),
                            ::testing::EndsWith(" ms" + tail));
}

// Starts with an app bundle that has neither engine nor weights and with polish switched on. The
// helpers that wait return false when the clock loop gives up, so tests assert on them before
// reading the manager's state.
class CorrectorManagerTest : public testing::InstalledAppTest {
protected:
    // Only the folder is made here, because installDaemon links into it. Polish has to be on for
    // prepare(false) to start anything.
    CorrectorManagerTest() {
        fs::create_directories(bundle.path() / "Contents/MacOS");
        (void)platform::Defaults::standard().set(PolishSetting::enabledKey, true);
    }
    // The manager is shared by the process and outlives the fixture; without this stop a daemon
    // could run on into the next test.
    ~CorrectorManagerTest() override { manager().stop(); }

    void installDaemon() const {
        fs::create_symlink(FIXUP_DAEMON_PATH, bundle.path() / "Contents/MacOS/fixup-daemon");
    }
    static void installWeights() {
        const auto s = TokenizerFixture::spell;
        // No test here checks a corrected text, so this tiny model only has to be complete enough
        // for the daemon to load and answer.
        TokenizerFixture::writeModelFolder(CorrectorManager::weightsFolder(), {"привет", " как"},
                                           {{s("привет"), {s("Привет"), ","}}});
    }
    // Fixed for the run before the manager first reads it.
    static void useFixedPort(const std::string& value) {
        platform::Environment::current().set(std::string(CorrectorManager::fixedPortVariable), value);
    }
    static CorrectorManager& manager() { return CorrectorManager::shared(); }

    // Runs a blocking wait on its own thread while the clock moves.
    bool waitReady() {
        // Written by the waiter and read by the clock loop on the test's thread, hence atomic.
        std::atomic<bool> done = false;
        platform::Thread waiter("com.marlet.test.waiter", [&] {
            manager().ensureReady();
            done = true;
        });
        const bool ended = marlet::testing::advanceClockUntil(clock, [&] { return done.load(); });
        // The thread holds references to locals of this function, so it must end before they do,
        // even when the loop has given up.
        waiter.join();
        // True says that ensureReady returned, not that the daemon answered; tests check
        // hasAnswered for that.
        return ended;
    }
    // Like waitReady, with the daemon stopped until the wait has lasted a second of the clock, so
    // that it answers only after the wait began however the threads are scheduled. A daemon already
    // registered (other than `gone`) stops before the wait; one the wait raises, once registered.
    bool waitReadyHoldingTheDaemon(pid_t gone = 0) {
        pid_t held = 0;
        // Stops at most one process, and records it only once the signal was delivered. The test
        // for a positive pid matters: with nothing registered childPid is 0, and kill with pid 0
        // would stop the test's own process group.
        const auto hold = [&] {
            const pid_t pid = childPid();
            if (held == 0 && pid > 0 && pid != gone && kill(pid, SIGSTOP) == 0) {
                held = pid;
            }
        };
        // Before the waiter exists, so that a daemon already running cannot answer ahead of the
        // wait.
        hold();
        // Negative means the wait has not begun; the resume condition below relies on it.
        std::atomic<double> began = -1;
        std::atomic<bool> done = false;
        platform::Thread waiter("com.marlet.test.waiter", [&] {
            began = clock.uptime();
            manager().ensureReady();
            done = true;
        });
        bool resumed = false;
        const bool ended = marlet::testing::advanceClockUntil(clock, [&] {
            // Repeated on every poll, because a daemon raised by the wait itself registers only
            // later.
            hold();
            // If the wait began at uptime 12.0, the daemon continues at the first poll that sees
            // 13.0 or more. A failed SIGCONT leaves resumed false, so the next poll tries again.
            if (held > 0 && !resumed && began >= 0 && clock.uptime() >= began + 1) {
                resumed = kill(held, SIGCONT) == 0;
            }
            return done.load();
        });
        waiter.join();
        // When the wait ended before the daemon was continued, the process would otherwise stay
        // suspended.
        if (held > 0 && !resumed) {
            (void)kill(held, SIGCONT);
        }
        // Requiring resumed makes the helper fail when the wait ended without a daemon having been
        // held, for then the wait line would prove nothing.
        return ended && resumed;
    }
    bool probeWhileClockMoves(double timeout) {
        std::atomic<bool> done = false;
        // Needs no atomic: it is read only after the join, which orders the prober's write before
        // the read.
        bool answered = false;
        platform::Thread prober("com.marlet.test.prober", [&] {
            answered = manager().probe(timeout);
            done = true;
        });
        const bool ended = marlet::testing::advanceClockUntil(clock, [&] { return done.load(); });
        prober.join();
        return ended && answered;
    }
    // A port another process took between its choice and the daemon's bind ends that daemon, and the
    // wait raises it once more on a new port: a start the count of starts may hold beyond the one.
    static std::size_t raisesAgain() {
        return logLinesStarting("fixup-daemon ended before it answered").size();
    }
    static pid_t childPid() { return DeathChild::registered(DeathChild::corrector); }
    // A missing file gives an empty string, so a comparison with the port and its newline fails
    // rather than throws.
    static std::string portFileText() {
        std::ifstream file(Log::pathInLogDirectory("fixup-daemon.port"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(CorrectorManagerTest, PrepareStartsTheDaemonAndTheWaitLastsUntilItAnswers) {
    installDaemon();
    installWeights();
    manager().prepare(false);
    // prepare may return before the process is registered. Waiting for the pid here lets the
    // helper stop this daemon before the wait begins.
    ASSERT_TRUE(marlet::testing::advanceClockUntil(clock, [] { return childPid() > 0; }));
    ASSERT_TRUE(waitReadyHoldingTheDaemon());

    EXPECT_TRUE(manager().hasAnswered());
    const auto port = manager().port();
    ASSERT_TRUE(port);
    EXPECT_EQ(portFileText(), std::to_string(*port) + "\n");
    // Read after the wait, since a daemon raised again has a different pid from the one first
    // seen.
    const pid_t pid = childPid();
    EXPECT_GT(pid, 0);
    // Only the last start is the one that answered.
    const auto starts = logLinesStarting("fixup-daemon start");
    // back() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back(), "fixup-daemon start (ct2-int8 bundle, port " + std::to_string(*port) +
                                 ", model " + CorrectorManager::weightsFolder().string() +
                                 ", load ~1s, pid " + std::to_string(pid) + ")");
    // Normally one start. If the port was taken once, raisesAgain is 1 and two starts are
    // expected.
    EXPECT_EQ(starts.size(), 1 + raisesAgain());
    EXPECT_THAT(logLinesStarting("polish: correction waited for the corrector "),
                ElementsAre(waitedLine("")));
    const auto daemonLog = platform::Files::read(Log::pathInLogDirectory("corrector.log"), 1 << 20);
    ASSERT_TRUE(daemonLog);
    EXPECT_THAT(*daemonLog, HasSubstr("модель готова"));

    // An answered server is not waited for again.
    manager().ensureReady();
    // Still one line after the second call, which shows that it returned without a wait of its
    // own.
    EXPECT_EQ(logLinesStarting("polish: correction waited").size(), 1u);

    // Stopping must undo everything a start published: the process, the answered state, the port
    // file and the registered pid.
    manager().stop();
    EXPECT_FALSE(manager().isSidecarProcessRunning());
    EXPECT_FALSE(manager().hasAnswered());
    EXPECT_FALSE(fs::exists(Log::pathInLogDirectory("fixup-daemon.port")));
    EXPECT_EQ(childPid(), 0);
}

TEST_F(CorrectorManagerTest, AfterAnIdleReleaseTheNextWaitRaisesANewDaemon) {
    installDaemon();
    installWeights();
    manager().prepare(false);
    ASSERT_TRUE(marlet::testing::advanceClockUntil(clock, [] { return childPid() > 0; }));
    ASSERT_TRUE(waitReadyHoldingTheDaemon());
    // Kept for two uses: the holding helper must pass over this old pid, and the new daemon must
    // prove to be a different process.
    const pid_t first = childPid();

    manager().releaseWhenIdle();
    EXPECT_TRUE(manager().wasReleasedOnIdle());
    EXPECT_FALSE(manager().isSidecarProcessRunning());
    EXPECT_THAT(logLinesStarting("corrector released after idle"), ::testing::SizeIs(1));
    // A second release finds no process and must not log again.
    manager().releaseWhenIdle();
    EXPECT_THAT(logLinesStarting("corrector released after idle"), ::testing::SizeIs(1))
        << "nothing runs, nothing is released";

    ASSERT_TRUE(waitReadyHoldingTheDaemon(first));
    EXPECT_NE(childPid(), first);
    // The flag marks a release that no later start has followed, so raising a daemon clears it.
    EXPECT_FALSE(manager().wasReleasedOnIdle());
    // Only the second wait carries the tail, because the first daemon was started by prepare and
    // not after a release.
    EXPECT_THAT(logLinesStarting("polish: correction waited for the corrector "),
                ElementsAre(waitedLine(""), waitedLine(" (it had been released when idle)")));
}

// A daemon that cannot load its model ends at once: the wait raises it once more, then gives up.
TEST_F(CorrectorManagerTest, ADaemonThatEndsDuringTheWaitIsRaisedOnceMore) {
    installDaemon();
    installWeights();
    // Must follow installWeights, which writes the model folder this file spoils. The weights
    // still count as installed, so the daemon is started and fails by itself.
    TokenizerFixture::write(CorrectorManager::weightsFolder() / "config.json", R"({"engine": "none"})");
    manager().prepare(false);
    ASSERT_TRUE(waitReady());

    EXPECT_FALSE(manager().hasAnswered());
    EXPECT_THAT(logLinesStarting("fixup-daemon ended before it answered"),
                ElementsAre("fixup-daemon ended before it answered - raising it again on a new port"));
    // The start by prepare plus the single repeat. A third line would mean that the wait keeps
    // raising a daemon that cannot load.
    EXPECT_THAT(logLinesStarting("fixup-daemon start"), ::testing::SizeIs(2));
    EXPECT_THAT(
        logLinesStarting("⚠ polish: corrector did not come up in "),
        ElementsAre(::testing::EndsWith(" ms — sending the request anyway (the person will see «Корректор "
                                        "знаков не отвечает. Попробуйте ещё раз чуть позже.»)")));
}

TEST_F(CorrectorManagerTest, PortsFromTheEnvironment) {
    // Accepted are whole decimal numbers from 1 to 65535, with an optional plus sign. The cases
    // sit on both sides of the limits, and 99999999999 does not fit a 32-bit int, so overflow has
    // to give no port instead of a wrapped number.
    const struct {
        std::string_view value;
        std::optional<int> port;
    } cases[] = {{"9000", 9000}, {"+9000", 9000}, {"1", 1},      {"65535", 65535},
                 {"-1", {}},     {"0", {}},       {"70000", {}}, {"65536", {}},
                 {"9x", {}},     {"", {}},        {" 9000", {}}, {"99999999999", {}}};
    for (const auto& [value, port] : cases) {
        EXPECT_EQ(CorrectorManager::parsePort(value), port) << value;
    }
}

TEST_F(CorrectorManagerTest, AFixedPortIsUsedOnlyWhileThisUsersListenerIsThere) {
    const int port = testing::freeLoopbackPort();
    useFixedPort(std::to_string(port));
    EXPECT_FALSE(manager().port()) << "nobody listens yet";
    EXPECT_FALSE(probeWhileClockMoves(0.5));
    // One line although both port() and probe() were asked: the same reason is told once.
    EXPECT_THAT(logLinesStarting("corrector: nothing is sent"),
                ElementsAre("corrector: nothing is sent to port " + std::to_string(port) +
                            " (MARLET_CORRECTOR_PORT): nobody listens there"));

    installDaemon();
    installWeights();
    manager().prepare(false);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(manager().port(), port);
    // ElementsAre also demands a single start, since a fixed port leaves no new port to move to.
    EXPECT_THAT(logLinesStarting("fixup-daemon start"),
                ElementsAre(HasSubstr(", port " + std::to_string(port) + ", ")));
    // The port file appears only for a port the manager chose; a fixed one is already known from
    // the environment.
    EXPECT_FALSE(fs::exists(Log::pathInLogDirectory("fixup-daemon.port")));

    // Reports a listener on whichever port is asked for, owned by a user id one above the test's
    // own. The real daemon still listens there, so only the owner can be the reason for refusal.
    manager().setListenerLookupForTesting([](int asked) {
        return std::vector<platform::TcpListeners::Listener>{{"127.0.0.1", asked, ::getuid() + 1, 1}};
    });
    EXPECT_FALSE(manager().port());
    // Asked twice on purpose: the new reason is logged, but again only once.
    EXPECT_FALSE(manager().port());
    EXPECT_THAT(logLinesStarting("corrector: nothing is sent"),
                ElementsAre(HasSubstr("nobody listens there"),
                            "corrector: nothing is sent to port " + std::to_string(port) +
                                " (MARLET_CORRECTOR_PORT): its listener is not this user's"));
}

TEST_F(CorrectorManagerTest, OnAFixedPortOnlyStatus200CountsAsAnAnswer) {
    testing::LoopbackServer server;
    useFixedPort(std::to_string(server.port()));
    // The body is the same in both replies, so the status alone decides between false and true.
    server.reply("GET", "/", {500, "ok"});
    EXPECT_FALSE(probeWhileClockMoves(1));
    EXPECT_FALSE(server.requests().empty()) << "a server started by hand is asked";
    server.reply("GET", "/", {200, "ok"});
    EXPECT_TRUE(probeWhileClockMoves(1));
}

TEST_F(CorrectorManagerTest, WithoutEngineOrWeightsNothingStartsAndTheNoteSaysWhy) {
    manager().prepare(true);
    // Neither engine nor weights exist here; the missing engine is the one reported.
    EXPECT_EQ(manager().readiness(), CorrectorReadiness::engineMissing);
    EXPECT_EQ(manager().noteText().resolved(),
              "В этой сборке нет корректора знаков. Чтобы исправлять текст, установите Marlet с сайта.");
    EXPECT_THAT(logLinesStarting("corrector: no engine"),
                ElementsAre("corrector: no engine in the bundle (fixup-daemon) or in the dev folder — "
                            "punctuation will NOT be set"));
}

TEST_F(CorrectorManagerTest, WeightsWithoutTheTokenizerAreNotInstalled) {
    installDaemon();
    installWeights();
    fs::remove(CorrectorManager::weightsFolder() / "tokenizer.json");
    manager().prepare(false);
    // Called directly, with nobody moving the clock: it has to return at once when there is
    // nothing to wait for.
    manager().ensureReady();
    EXPECT_FALSE(manager().isSidecarProcessRunning());
    EXPECT_FALSE(manager().isRaising());
    EXPECT_EQ(manager().readiness(), CorrectorReadiness::modelMissing);
    EXPECT_EQ(manager().noteText().resolved(),
              "В этой сборке нет корректора знаков. Чтобы исправлять текст, установите Marlet с сайта.")
        << "no download is promised";
    EXPECT_THAT(logLinesStarting("corrector: "),
                ElementsAre("corrector: weights needed (punctuation layer enabled), but this build has no "
                            "source for them (artifact URL not set), so the corrector sets no punctuation in "
                            "this build"))
        << "a build without a source for the weights says so once and promises no download";
    EXPECT_THAT(logLinesStarting("polish: В этой"),
                ElementsAre("polish: В этой сборке нет корректора знаков. Чтобы исправлять текст, установите "
                            "Marlet с сайта. — the gesture does not wait for the sidecar"));
}

TEST_F(CorrectorManagerTest, WithPolishOffOnlyAForcedPrepareStartsTheDaemon) {
    installDaemon();
    installWeights();
    (void)platform::Defaults::standard().set(PolishSetting::enabledKey, false);
    // With the setting off, an unforced prepare and raiseIfReleased must both leave the log
    // without a start.
    manager().prepare(false);
    EXPECT_FALSE(manager().isRaising());
    EXPECT_FALSE(manager().isSidecarProcessRunning());
    manager().raiseIfReleased();
    EXPECT_THAT(logLinesStarting("fixup-daemon start"), IsEmpty());

    manager().prepare(true);
    // Waits for the process first, so that the probe below has a daemon to ask.
    ASSERT_TRUE(
        marlet::testing::advanceClockUntil(clock, [] { return manager().isSidecarProcessRunning(); }));
    ASSERT_TRUE(probeWhileClockMoves(8));
    EXPECT_EQ(logLinesStarting("fixup-daemon start").size(), 1 + raisesAgain());
}

} // namespace
} // namespace marlet
#endif
