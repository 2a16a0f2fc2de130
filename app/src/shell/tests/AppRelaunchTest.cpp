#include "shell/AppRelaunch.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet {
namespace {

class AppRelaunchTest : public testing::ShellTest {
protected:
    // A program that writes its arguments into a FIFO, whose read waits for it, so the test needs
    // no timing.
    std::filesystem::path fifo = home() / "opened";

    void SetUp() override { ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }

    // Also says whether the process `waitedFor` was still there when it started.
    void writeRecorder(const std::filesystem::path& path, int waitedFor) {
        write(path, "#!/bin/sh\n{ printf '%s\\n' \"$@\"; /bin/kill -0 " + std::to_string(waitedFor) +
                        " 2>/dev/null && echo running || echo gone; } > '" + fifo.string() + "'\n");
        ::chmod(path.c_str(), 0700);
    }
};

// This process goes on running: the shell gives up after its one step of 0.1 s and opens anyway.
TEST_F(AppRelaunchTest, TheWaitingShellOpensANewInstanceOfTheBundleAfterItsLastStep) {
    auto opener = home() / "opener";
    writeRecorder(opener, ::getpid());
    auto bundle = home() / "Applications" / "Marlet.app";

    ASSERT_TRUE(AppRelaunch::start(bundle, ::getpid(), opener.string(), 1));
    EXPECT_EQ(read(fifo), "-n\n" + bundle.string() + "\nrunning\n");
    ::waitpid(-1, nullptr, 0); // the opener has written; collect it
}

// A shell that cannot start (here: an environment value longer than the system takes) is no relaunch.
TEST_F(AppRelaunchTest, AWaitingShellThatCannotStartIsReportedAndNoRelaunch) {
    platform::Environment::current().set("MARLET_TEST_OVERSIZED", std::string(200 * 1024, 'x'));
    auto opener = home() / "opener";
    writeRecorder(opener, ::getpid());
    EXPECT_FALSE(AppRelaunch::start(home() / "Applications" / "Marlet.app", ::getpid(), opener.string(), 1));
    EXPECT_EQ(logLinesStarting("relaunch: the waiting shell could not be started (").size(), 1u);
}

// Without the open tool the shell starts the bundle's executable itself, once the process it waits
// for has ended; paths reach it unchanged whatever they hold.
TEST_F(AppRelaunchTest, WithoutTheOpenToolTheBundlesExecutableStartsAfterTheOldProcessEnded) {
    auto bundle = home() / "Apps $HOME \"x\" 'y' `id`" / "Mar let.app";
    platform::Process::Options options;
    options.executable = "/bin/sleep";
    options.arguments = {"60"};
    auto launched = platform::Process::launch(options);
    ASSERT_TRUE(launched);
    std::shared_ptr<platform::Process> old = std::move(launched->process);
    write(bundle / "Contents/Info.json", R"({"CFBundleExecutable": "Mar $let"})");
    writeRecorder(bundle / "Contents/MacOS/Mar $let", old->processIdentifier());

    ASSERT_TRUE(AppRelaunch::start(bundle, old->processIdentifier(), (home() / "no-open").string(),
                                   AppRelaunch::waitSteps));
    old->terminate();
    old->waitUntilExit();
    old.reset(); // its last handle goes, and the ended process with it
    EXPECT_EQ(read(fifo), "-n\n" + bundle.string() + "\ngone\n");
    ::waitpid(-1, nullptr, 0);
}

} // namespace
} // namespace marlet
