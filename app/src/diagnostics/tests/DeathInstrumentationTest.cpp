/*
 * Forks children that install the death instrumentation and then end by a signal, an exit or an
 * uncaught exception, and checks from the parent what they leave behind. The parent reads the wait
 * status, the last lines of the log, the fate of the processes registered with DeathChild and
 * whether the armed file still exists. Most bodies run through `inChild`; the one that could block
 * at its exit is registered by name and run through `endOfChild`, which the test can outlive.
 */
#include "diagnostics/DeathInstrumentation.hpp"

#include "common/Log.hpp"
#include "diagnostics/DeathChild.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/allocation/ReplacedAllocation.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Process;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// The value is of no interest: initializing it registers the body under the name that `endOfChild`
// is given later.
[[maybe_unused]] const bool instrumentedExit =
    testing::registerChildBody("an instrumented exit", [](const auto&) -> int {
        DeathInstrumentation::install();
        std::exit(0); // the exit's own handlers write the last line
    });

class DeathInstrumentationTest : public testing::AppTest {
protected:
    fs::path armedFile = home() / "marlet_rec_prepared.wav";

    void SetUp() override { ASSERT_TRUE(platform::Files::writeAtomically(armedFile, "RIFF")); }

    // Launched by the test process and not by the forked child, so the test can still wait for it
    // and read how it ended after the child has killed it. The 60 seconds outlast a test, so an
    // earlier end means that somebody killed it.
    std::shared_ptr<Process> sleeper() {
        Process::Options options;
        options.executable = "/bin/sleep";
        options.arguments = {"60"};
        auto launched = Process::launch(options);
        EXPECT_TRUE(launched);
        return launched->process;
    }

    // Runs `body` in a forked child after the handlers are installed; its wait status.
    int inChild(const std::function<void()>& body) {
        pid_t child = ::fork();
        if (child == 0) {
            // Installed after the fork, so the signal and exit handlers belong to the child alone
            // and the test runner keeps its own.
            DeathInstrumentation::install();
            try {
                body();
            } catch (...) {
                ::_exit(3); // never back into the test runner
            }
            ::_exit(0);
        }
        // The raw status tells the endings apart: a signal, code 0 for a body that returned, code
        // 3 for one that threw. `_exit` skips the exit handlers, so neither of those two codes
        // comes with the normal exit line in the log.
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    std::string log() const { return testing::readBack(Log::filePath()).value_or(""); }
};

TEST_F(DeathInstrumentationTest, AFatalSignalKillsTheChildrenDeletesTheArmedFileAndNamesTheCause) {
    struct Case {
        int signal;
        std::string line;
    };
    for (const auto& c :
         std::vector<Case>{{SIGSEGV, "⚰ Marlet died: SIGSEGV (bad address — memory bug in the code)\n"},
                           {SIGABRT, "⚰ Marlet died: SIGABRT (abort / std::terminate / precondition)\n"},
                           {SIGBUS, "⚰ Marlet died: SIGBUS (bad memory access)\n"},
                           {SIGTERM, "⚰ Marlet died: SIGTERM (launchd/system/someone asked to quit)\n"}}) {
        // Fresh processes and a fresh armed file for each signal, because the case before has
        // killed and deleted its own.
        auto whisper = sleeper();
        auto corrector = sleeper();
        ASSERT_TRUE(platform::Files::writeAtomically(armedFile, "RIFF"));
        pid_t whisperPid = whisper->processIdentifier();
        pid_t correctorPid = corrector->processIdentifier();
        int status = inChild([&] {
            DeathChild::registerPid(DeathChild::whisperServer, whisperPid);
            DeathChild::registerPid(DeathChild::corrector, correctorPid);
            // The pid does not match the registered one, so the corrector stays registered and
            // must still be killed below.
            DeathChild::clear(DeathChild::corrector, correctorPid + 1); // an older process's notice
            DeathChild::armFileUnlink(armedFile.string());
            // Comes last, since the calls above build strings. A signal can interrupt the
            // allocator while it holds its lock, so a handler that allocated could hang the dying
            // process.
            testing::forbidAllocation();
            ::raise(c.signal);
        });
        // The child has to end by the signal itself and not by an exit code, so that whoever waits
        // for it sees the true cause.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(whisper->waitUntilExit(),
                  (Process::Termination{Process::Termination::Reason::uncaughtSignal, SIGKILL}));
        EXPECT_EQ(corrector->waitUntilExit(),
                  (Process::Termination{Process::Termination::Reason::uncaughtSignal, SIGKILL}));
        EXPECT_FALSE(fs::exists(armedFile));
        // The two lines are matched as one piece: nothing may stand between them, and the cause is
        // the last thing in the log.
        EXPECT_THAT(log(), EndsWith("death instrumentation installed\n" + c.line));
    }
}

TEST_F(DeathInstrumentationTest, ClearedChildrenAndDisarmedFilesSurvive) {
    auto whisper = sleeper();
    pid_t whisperPid = whisper->processIdentifier();
    std::string longPath(1024, 'x');
    int status = inChild([&] {
        DeathChild::registerPid(DeathChild::whisperServer, whisperPid);
        DeathChild::clear(DeathChild::whisperServer, whisperPid);
        DeathChild::armFileUnlink(armedFile.string());
        // The refused path also drops the one armed just before, so `armedFile` outlives the
        // signal; keeping the older path would delete a file that is no longer the armed one.
        DeathChild::armFileUnlink(longPath); // too long: disarms
        ::raise(SIGINT);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(whisper->isRunning());
    EXPECT_TRUE(fs::exists(armedFile));
    EXPECT_THAT(log(), EndsWith("⚰ Marlet died: SIGINT\n"));
    // Nothing else ends this sleeper now that its registration was cleared.
    whisper->kill();

    status = inChild([&] {
        DeathChild::armFileUnlink(armedFile.string());
        DeathChild::disarmFileUnlink(); // the recording began: its file is kept
        ::raise(SIGINT);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(fs::exists(armedFile));
}

TEST_F(DeathInstrumentationTest, ANormalExitAndAnUncaughtExceptionLeaveTheirLines) {
    auto whisper = sleeper();
    pid_t whisperPid = whisper->processIdentifier();
    int status = inChild([&] {
        DeathChild::registerPid(DeathChild::whisperServer, whisperPid);
        std::exit(0);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The normal exit kills the registered child as well, not just a fatal signal.
    EXPECT_FALSE(whisper->waitUntilExit().status == 0);
    EXPECT_THAT(log(), EndsWith("\n⚰ Marlet exited: normal exit/atexit (not a signal)\n"));
    status = inChild([] {
        ::close(STDERR_FILENO); // the default handler's message is not this test's output
        // Thrown on a thread of its own because `inChild` catches what its body throws; from here
        // nothing catches it and it reaches std::terminate. The abort that follows adds the second
        // line.
        std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    EXPECT_THAT(log(), EndsWith("Marlet: uncaught NSException; inspect the system crash report\n"
                                "⚰ Marlet died: SIGABRT (abort / std::terminate / precondition)\n"));
}

// The last line goes only to the log's own file: a FIFO at its path never holds the process at its
// end, and a link there is never followed into the file it names.
TEST_F(DeathInstrumentationTest, TheLastLineNeitherWaitsForNorFollowsWhatIsAtTheLogsPath) {
    const fs::path notes = home() / "notes.txt";
    const std::string path = Log::filePath();
    fs::create_directories(fs::path(path).parent_path());
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        // Removes the entry itself: the FIFO of the first round makes way for the link, whose
        // target would be untouched.
        fs::remove(path);
        if (fifo) {
            // Nobody opens the FIFO for reading, so a plain blocking open for writing would wait
            // forever.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(platform::Files::writeAtomically(notes, "kept\n"));
            fs::create_symlink(notes, path);
        }
        // Not `inChild`: the test outlives a child that waits.
        const bool ended = testing::endOfChild("an instrumented exit").has_value();
        EXPECT_TRUE(ended) << "the exit waits for what is at the path";
        // `symlink_status` looks at the entry and not at its target, so this shows that the exit
        // did not replace what stood there.
        EXPECT_EQ(fs::symlink_status(path).type(), fifo ? fs::file_type::fifo : fs::file_type::symlink);
    }
    EXPECT_EQ(testing::readBack(notes), "kept\n");
}

TEST_F(DeathInstrumentationTest, WritingToADeadChildsPipeDoesNotEndTheApp) {
    int status = inChild([] {
        int ends[2];
        if (::pipe(ends) != 0) {
            ::_exit(2);
        }
        ::close(ends[0]);
        // The pipe's reader is closed. By default SIGPIPE would end the child here; with the
        // instrumentation installed the write has to return EPIPE instead, which alone gives code
        // 7.
        ssize_t written = ::write(ends[1], "x", 1);
        ::_exit(written < 0 && errno == EPIPE ? 7 : 3);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

} // namespace
} // namespace marlet
