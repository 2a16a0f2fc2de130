#include "shell/AppRelaunch.hpp"

#include "shell/tests/ShellTest.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet {
namespace {

using AppRelaunchTest = testing::ShellTest;

// The opener writes its arguments into a FIFO, whose read waits for it, so the test needs no timing.
TEST_F(AppRelaunchTest, TheWaitingShellOpensANewInstanceOfTheBundle) {
    auto fifo = home() / "opened";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opener = home() / "opener";
    write(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + fifo.string() + "'\n");
    ::chmod(opener.c_str(), 0700);
    auto bundle = home() / "Applications" / "Marlet.app";

    // This process is still running, so the shell waits its one step of 0.1 s first.
    ASSERT_TRUE(AppRelaunch::relaunch(bundle, ::getpid(), opener.string(), 1));
    EXPECT_EQ(read(fifo), "-n\n" + bundle.string() + "\n");
    ::waitpid(-1, nullptr, 0); // the opener has written; collect it
}

} // namespace
} // namespace marlet
