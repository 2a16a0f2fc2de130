/*
 * Checks the process table against hand-written rows and against live processes that the tests
 * start themselves. Parsing is tried on plain text, while start times, ownership and descent are
 * tried on children started through Process, whose handle keeps an ended child unreaped so that
 * its pid can still be asked about. The last test starts this same test program again, with an
 * environment variable that tells the copy to build a small process tree instead of running the
 * checks.
 */
#include "platform/foundation/ProcessTable.hpp"

#include "platform/foundation/Process.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace marlet::platform {
namespace {

namespace fs = std::filesystem;

using ProcessTableTest = testing::PlatformTest;

TEST_F(ProcessTableTest, RowsKeepTheRestOfTheLineAsTheCommand) {
    // A row needs three numbers and then a command. The second line has no numbers, the third has
    // a word in place of its third number and the fourth stops before a command, so they are
    // dropped. Tabs separate as well as spaces, and the last line needs no newline.
    auto rows = ProcessTable::parse("  301     1 204800 /opt/Marlet.app/Contents/MacOS/whisper-server -m  x\n"
                                    "garbage line here\n"
                                    "  12 1 notanumber cmd\n"
                                    "  13 1 10\n"
                                    "7\t2\t30\tfixup-daemon --port 5");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ProcessRow{301, 1, 204800, "/opt/Marlet.app/Contents/MacOS/whisper-server -m  x"}));
    EXPECT_EQ(rows[1], (ProcessRow{7, 2, 30, "fixup-daemon --port 5"}));
}

TEST_F(ProcessTableTest, AStartTimeNamesOneProcessAndAGoneOneHasNone) {
    auto own = ProcessTable::startTime(::getpid());
    ASSERT_TRUE(own);
    EXPECT_GT(*own, 0u) << "ticks since boot, which came first";
    Process::Options options;
    options.executable = "/bin/sleep";
    options.arguments = {"30"};
    auto launched = Process::launch(options);
    ASSERT_TRUE(launched);
    pid_t pid = launched->process->processIdentifier();
    auto child = ProcessTable::startTime(pid);
    ASSERT_TRUE(child);
    // Both may have started within the same tick, so equal values pass.
    EXPECT_GE(*child, *own);
    EXPECT_EQ(ProcessTable::startTime(pid), child);
    // The child started just now: its start, in seconds since boot, is the machine's uptime.
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    EXPECT_LT(std::abs(double(*child) / double(::sysconf(_SC_CLK_TCK)) - uptime), 5.0)
        << *child << " ticks against " << uptime << " s of uptime";
    launched->process->kill();
    launched->process->waitUntilExit();
    // Without an entry left in /proc, the next check would only repeat the case of a pid that does
    // not exist.
    ASSERT_TRUE(fs::exists("/proc/" + std::to_string(pid))) << "not reaped while its Process lives";
    EXPECT_EQ(ProcessTable::startTime(pid), std::nullopt) << "ended, not yet reaped";
    EXPECT_EQ(ProcessTable::startTime(std::numeric_limits<pid_t>::max()), std::nullopt) << "no such process";
}

TEST_F(ProcessTableTest, OnlyThisUsersProcessOfExactlyThatExecutableIsOwn) {
    Process::Options options;
    options.executable = "/bin/sleep"; // a link on merged-/usr systems: resolved on both sides
    options.arguments = {"30"};
    auto launched = Process::launch(options);
    ASSERT_TRUE(launched);
    pid_t pid = launched->process->processIdentifier();
    EXPECT_TRUE(ProcessTable::isOwnProcess(pid, "/bin/sleep"));
    EXPECT_FALSE(ProcessTable::isOwnProcess(pid, "/bin/cat"));
    EXPECT_FALSE(ProcessTable::isOwnProcess(pid, "/no/such/program"));
    launched->process->kill();
    launched->process->waitUntilExit();
    // The pid still belongs to the child, as its handle is alive, but an ended process no longer
    // counts.
    EXPECT_FALSE(ProcessTable::isOwnProcess(pid, "/bin/sleep"));
}

// Every process below one is found by its parent, also one in a session of its own and what that one
// started, a parent before its children; what is above or beside it is not.
TEST_F(ProcessTableTest, EveryProcessBelowOneIsFoundWhateverItsSession) {
    if (std::getenv("MARLET_PROCESS_TREE")) {
        // The test run afresh: a child in a session of its own with a child of its own, all waiting.
        if (::fork() == 0) {
            ::setsid();
            (void)::fork();
        }
        // The copy, its child and its grandchild all stay in this loop until they are killed, so
        // none of them reaches the checks below.
        while (true) {
            ::pause();
        }
    }
    auto environment = Environment::current().all();
    environment["MARLET_PROCESS_TREE"] = "1";
    auto options = testing::thisTestAfresh(environment);
    options.standardOutput = Process::Stdio::nullDevice();
    auto launched = Process::launch(options);
    ASSERT_TRUE(launched);
    const pid_t root = launched->process->processIdentifier();
    std::vector<ProcessRow> below;
    // The copy needs time to start and to fork twice, so the table is read again until both rows
    // are there.
    EXPECT_TRUE(testing::runMainUntil([&] {
        below = ProcessTable::descendants(root);
        return below.size() == 2;
    }));
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(below[0].ppid, root);
    EXPECT_EQ(below[1].ppid, below[0].pid);
    EXPECT_EQ(::getsid(below[0].pid), below[0].pid) << "a session of its own";
    EXPECT_TRUE(ProcessTable::descendants(below[1].pid).empty());
    for (const auto& row : ProcessTable::descendants(::getpid())) {
        EXPECT_NE(row.pid, ::getpid());
        EXPECT_NE(row.pid, ::getppid()) << "nothing above";
    }
    // These two left the root's session and with it its process group, so a signal to that group
    // would not reach them.
    for (const auto& row : below) {
        ::kill(row.pid, SIGKILL);
    }
    launched->process->kill();
    (void)launched->process->waitUntilExit();
}

} // namespace
} // namespace marlet::platform
