#include "platform/foundation/Handover.hpp"

#include "platform/foundation/Process.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

using HandoverTest = testing::PlatformTest;
using Arguments = std::vector<std::string>;

// How a copy that did not run ended reaches the program started again in its arguments and reads back
// as it was; arguments that are not those, or do not read, are no failure and leave the program's name.
TEST_F(HandoverTest, HowACopyEndedReadsBackFromTheArgumentsOfTheProgramStartedAgain) {
    using Kind = Handover::Failure::Kind;
    for (const Handover::Failure failure :
         {Handover::Failure{Kind::ended, 1}, Handover::Failure{Kind::signalled, 11},
          Handover::Failure{Kind::hung, 120}, Handover::Failure{Kind::ended, 0}}) {
        Arguments arguments{"Marlet"};
        for (auto& argument : failure.arguments()) {
            arguments.push_back(argument);
        }
        EXPECT_EQ(Handover::Failure::take(arguments), failure) << ::testing::PrintToString(arguments);
        EXPECT_EQ(arguments, Arguments{"Marlet"});
    }
    const Arguments refused[] = {
        {"Marlet"},
        {"Marlet", "--after-failed-copy", "crashed", "11"},
        {"Marlet", "--after-failed-copy", "signalled", "11s"},
        {"Marlet", "--after-failed-copy", "signalled", ""},
        {"Marlet", "--after-failed-copy", "signalled"},
        {"Marlet", "--after-failed-copy", "signalled", "11", "more"},
        {"Marlet", "--meeting-recover", "signalled", "11"},
    };
    for (Arguments arguments : refused) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const bool handover = arguments.size() == 4 && arguments[1] == Handover::Failure::argument;
        EXPECT_FALSE(Handover::Failure::take(arguments));
        EXPECT_EQ(arguments.size(), handover ? 1u : arguments.size()) << "what is not its own is left";
    }
    EXPECT_EQ((Handover::Failure{Kind::hung, 120}).description(), "it had not run 120 s after it came up");
}

// Run afresh as a new copy of a gone one: its keeper splits off, it starts a helper in a session of its
// own that outlives its parent, leaves the helper's pid and its own in MARLET_KEEPER_HELPER, says what the
// test names (came up, then ran or quits) and ends as the test names.
[[noreturn]] void runCopy(std::string_view how) {
    Arguments arguments{"copy", std::string(Handover::argument), "4194305", "0", "/nonexistent/failure"};
    auto arrival = Handover::Arrival::take(arguments, {0.5, 30});
    int pids[2];
    if (!arrival || ::pipe(pids) != 0) {
        ::_exit(90);
    }
    if (::fork() == 0) {
        ::setsid();
        if (::fork() == 0) {
            const pid_t helper = ::getpid();
            (void)!::write(pids[1], &helper, sizeof helper);
            while (true) {
                ::pause();
            }
        }
        ::_exit(0);
    }
    pid_t helper = 0;
    (void)!::read(pids[0], &helper, sizeof helper);
    const std::string text = std::to_string(helper) + " " + std::to_string(::getpid());
    const int file =
        ::open(std::getenv("MARLET_KEEPER_HELPER"), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    (void)!::write(file, text.data(), text.size());
    ::close(file);
    if (!how.starts_with("silent")) {
        arrival->comeUp();
    }
    if (how.ends_with("ran")) {
        arrival->ran();
    } else if (how.ends_with("quits")) {
        arrival->quits();
    } else if (how.ends_with("segv")) {
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    } else if (how.ends_with("term")) {
        ::signal(SIGTERM, SIG_DFL);
        ::raise(SIGTERM);
    } else {
        ::_exit(3);
    }
    while (true) {
        ::pause();
    }
}

// A keeper with nothing to start again ends everything below it, a helper in a session of its own
// among them, once its copy ends before it ran, and then ends as its copy did, for whoever waits for it:
// the old copy hears the word only when the copy said it; a copy that ran or quits in order is let go,
// with all it started.
TEST_F(HandoverTest, AKeeperEndsAllBelowItsCopyThatDidNotRunAndThenEndsAsItDid) {
    if (const char* how = std::getenv("MARLET_KEEPER_COPY")) {
        runCopy(how);
    }
    using Reason = Process::Termination::Reason;
    struct Case {
        std::string how;
        Process::Termination keeper;
        bool cameUp;
        bool helperEnded;
    };
    const Case cases[] = {
        {"silent-exit", {Reason::exit, 3}, false, true},
        {"exit", {Reason::exit, 3}, true, true},
        {"segv", {Reason::uncaughtSignal, SIGSEGV}, true, true},
        {"term", {Reason::uncaughtSignal, SIGTERM}, true, true},
        {"ran", {Reason::exit, 0}, true, false},
        {"quits", {Reason::exit, 0}, true, false},
    };
    testing::TempFolder folder("keeper");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const auto helperFile = folder.path() / c.how;
        auto environment = Environment::current().all();
        environment["MARLET_KEEPER_COPY"] = c.how;
        environment["MARLET_KEEPER_HELPER"] = helperFile.string();
        auto options = testing::thisTestAfresh(environment);
        options.standardOutput = Process::Stdio::pipe();
        auto launched = Process::launch(options);
        ASSERT_TRUE(launched);
        const std::string said = launched->output.readToEnd().value_or("");
        // The test program's own lines come first, as it starts.
        EXPECT_EQ(said.ends_with(Handover::cameUp), c.cameUp) << said;
        EXPECT_EQ(said.find(Handover::cameUp) == std::string::npos, !c.cameUp) << said;
        EXPECT_EQ(launched->process->waitUntilExit(), c.keeper);
        ASSERT_TRUE(
            testing::runMainUntil([&] { return !testing::readBack(helperFile).value_or("").empty(); }));
        std::istringstream pids(*testing::readBack(helperFile));
        int helper = 0;
        int copy = 0;
        pids >> helper >> copy;
        EXPECT_EQ(testing::hasEnded(helper), c.helperEnded);
        EXPECT_EQ(testing::hasEnded(copy), c.helperEnded) << "the copy goes with them, or runs on";
        ::kill(helper, SIGKILL);
        ::kill(copy, SIGKILL);
    }
}

} // namespace
} // namespace marlet::platform
