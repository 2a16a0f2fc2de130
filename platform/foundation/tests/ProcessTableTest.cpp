#include "platform/foundation/ProcessTable.hpp"

#include "platform/foundation/Process.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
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
    EXPECT_GE(*child, *own);
    EXPECT_EQ(ProcessTable::startTime(pid), child);
    // The child started just now: its start, in seconds since boot, is the machine's uptime.
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    EXPECT_LT(std::abs(double(*child) / double(::sysconf(_SC_CLK_TCK)) - uptime), 5.0)
        << *child << " ticks against " << uptime << " s of uptime";
    launched->process->kill();
    launched->process->waitUntilExit();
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
    EXPECT_FALSE(ProcessTable::isOwnProcess(pid, "/bin/sleep"));
}

} // namespace
} // namespace marlet::platform
