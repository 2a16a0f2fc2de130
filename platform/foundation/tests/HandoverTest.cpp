#include "platform/foundation/Handover.hpp"

#include "platform/foundation/Process.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestFiles.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/prctl.h>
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
// test names (came up, then ran or quits) and ends as the test names; one that hangs is given a second.
[[noreturn]] void runCopy(std::string_view how) {
    Arguments arguments{"copy", std::string(Handover::argument), "4194305", "0", "/nonexistent/failure"};
    auto arrival = Handover::Arrival::take(arguments, {0.5, how == "hang" ? 1.0 : 30.0});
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
    if (how.ends_with("asked")) {
        // Quits in order once asked, leaving a line to say it did.
        sigset_t asked;
        sigemptyset(&asked);
        sigaddset(&asked, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &asked, nullptr);
        int received = 0;
        ::sigwait(&asked, &received);
        const std::string quit = std::string(std::getenv("MARLET_KEEPER_HELPER")) + "-quit";
        ::close(::open(quit.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        arrival->quits();
        ::_exit(0);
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
    } else if (!how.ends_with("hang")) {
        ::_exit(3);
    }
    while (true) {
        ::pause();
    }
}

// Starts this test afresh as a copy that acts as `how`, leaving its pids in `helperFile`; with `again`,
// its keeper is given this test program to start again, which then runs the same test.
Process::Launched launchCopy(const std::string& how, const std::filesystem::path& helperFile,
                             const FileDescriptor* again = nullptr) {
    auto environment = Environment::current().all();
    environment["MARLET_KEEPER_COPY"] = how;
    environment["MARLET_KEEPER_HELPER"] = helperFile.string();
    auto options = testing::thisTestAfresh(environment);
    // The program started again is given no arguments of the test's.
    environment["GTEST_FILTER"] =
        options.arguments.front().substr(std::string_view("--gtest_filter=").size());
    options.environment = environment;
    options.standardOutput = Process::Stdio::pipe();
    if (again) {
        options.passedDescriptor = again->get();
    }
    auto launched = Process::launch(options);
    EXPECT_TRUE(launched);
    return launched ? std::move(*launched) : Process::Launched{};
}

// The pids a copy left: the helper's, then its own.
std::pair<int, int> pidsIn(const std::filesystem::path& helperFile) {
    EXPECT_TRUE(testing::runMainUntil([&] { return !testing::readBack(helperFile).value_or("").empty(); }));
    std::istringstream pids(testing::readBack(helperFile).value_or(""));
    int helper = 0;
    int copy = 0;
    pids >> helper >> copy;
    return {helper, copy};
}

// A keeper with nothing to start again ends everything below it, a helper in a session of its own
// among them, once its copy ends before it ran, and then ends as its copy did, for whoever waits for it:
// the old copy hears the word only when the copy said it; a copy that ran or quits in order is let go,
// with all it started. A keeper asked to end (as a logout asks it) first asks its copy, which quits in
// order, and then ends all below it and itself, starting nothing.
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
        // The keeper alone is asked to end once the copy came up.
        bool askKeeper = false;
    };
    const Case cases[] = {
        {"silent-exit", {Reason::exit, 3}, false, true},
        {"exit", {Reason::exit, 3}, true, true},
        {"segv", {Reason::uncaughtSignal, SIGSEGV}, true, true},
        {"term", {Reason::uncaughtSignal, SIGTERM}, true, true},
        {"ran", {Reason::exit, 0}, true, false},
        {"quits", {Reason::exit, 0}, true, false},
        {"asked", {Reason::exit, 0}, true, true, true},
    };
    testing::TempFolder folder("keeper");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const auto helperFile = folder.path() / c.how;
        auto launched = launchCopy(c.how, helperFile);
        ASSERT_TRUE(launched.process);
        const std::string said = launched.output.readToEnd().value_or("");
        // The test program's own lines come first, as it starts.
        EXPECT_EQ(said.ends_with(Handover::cameUp), c.cameUp) << said;
        EXPECT_EQ(said.find(Handover::cameUp) == std::string::npos, !c.cameUp) << said;
        if (c.askKeeper) {
            ::kill(launched.process->processIdentifier(), SIGTERM);
        }
        EXPECT_EQ(launched.process->waitUntilExit(), c.keeper);
        const auto [helper, copy] = pidsIn(helperFile);
        EXPECT_EQ(testing::hasEnded(helper), c.helperEnded);
        EXPECT_EQ(testing::hasEnded(copy), c.helperEnded) << "the copy goes with them, or runs on";
        EXPECT_EQ(std::filesystem::exists(helperFile.string() + "-quit"), c.askKeeper)
            << "a copy whose keeper was asked to end quit in order";
        ::kill(helper, SIGKILL);
        ::kill(copy, SIGKILL);
    }
}

// A keeper given a program to start again starts it once its copy came up and then ended, died or
// hung before it ran, with how the copy ended in its arguments, after everything below it went; the
// program reaps only its own children. A copy that never came up is no copy that did not run: the old
// one stays, and nothing is started again.
TEST_F(HandoverTest, AKeeperStartsItsProgramAgainOnlyAfterACopyThatCameUpAndDidNotRun) {
    if (const char* again = std::getenv("MARLET_KEEPER_AGAIN");
        again &&
        testing::readFile("/proc/self/cmdline").find(Handover::Failure::argument) != std::string::npos) {
        std::string arguments = testing::readFile("/proc/self/cmdline");
        std::ranges::replace(arguments, '\0', ' ');
        int subreaper = -1;
        ::prctl(PR_GET_CHILD_SUBREAPER, &subreaper);
        const std::string text =
            arguments.substr(arguments.find(' ') + 1) + "subreaper " + std::to_string(subreaper);
        const int file = ::open(again, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        (void)!::write(file, text.data(), text.size());
        ::close(file);
        ::_exit(0);
    }
    if (const char* how = std::getenv("MARLET_KEEPER_COPY")) {
        runCopy(how);
    }
    using Reason = Process::Termination::Reason;
    struct Case {
        std::string how;
        Process::Termination keeper;
        // The arguments the program started again was given; empty: none was started.
        std::string startedAgain;
    };
    const Case cases[] = {
        {"exit", {Reason::exit, 0}, "--after-failed-copy ended 3 subreaper 0"},
        {"segv", {Reason::exit, 0}, "--after-failed-copy signalled 11 subreaper 0"},
        {"hang", {Reason::exit, 0}, "--after-failed-copy hung 1 subreaper 0"},
        {"silent-exit", {Reason::exit, 3}, ""},
    };
    testing::TempFolder folder("keeper");
    const FileDescriptor program(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(program.valid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const auto helperFile = folder.path() / c.how;
        const auto againFile = folder.path() / (c.how + "-again");
        Environment::current().set("MARLET_KEEPER_AGAIN", againFile.string());
        auto launched = launchCopy(c.how, helperFile, &program);
        ASSERT_TRUE(launched.process);
        (void)launched.output.readToEnd();
        EXPECT_EQ(launched.process->waitUntilExit(), c.keeper);
        const auto [helper, copy] = pidsIn(helperFile);
        EXPECT_TRUE(testing::hasEnded(helper));
        EXPECT_TRUE(testing::hasEnded(copy));
        EXPECT_EQ(testing::readBack(againFile).value_or(""), c.startedAgain);
        ::kill(helper, SIGKILL);
        ::kill(copy, SIGKILL);
    }
}

} // namespace
} // namespace marlet::platform
