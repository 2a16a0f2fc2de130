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
    // A program that writes its name, its number of arguments and whether the process it waits for
    // is still there into a FIFO, whose read waits for it, so the test needs no timing.
    std::filesystem::path fifo = home() / "opened";

    void SetUp() override { ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }

    void writeRecorder(const std::filesystem::path& path, std::string_view name, int waitedFor) {
        write(path, "#!/bin/sh\n{ echo " + std::string(name) + " \"$#\"; /bin/kill -0 " +
                        std::to_string(waitedFor) + " 2>/dev/null && echo running || echo gone; } > '" +
                        fifo.string() + "'\n");
        ::chmod(path.c_str(), 0700);
    }
    // A bundle whose executable is a recorder.
    std::filesystem::path recordingBundle(const std::filesystem::path& bundle, int waitedFor,
                                          const std::string& executable = "Marlet") {
        write(bundle / "Contents/Info.json", R"({"CFBundleExecutable": ")" + executable + R"("})");
        writeRecorder(bundle / "Contents/MacOS" / executable, "bundle", waitedFor);
        return bundle;
    }
};

// Another system's opener, at its fixed path (here under the system root the test plays) or on the
// search path, may be any program a package put there: the bundle's own executable starts instead,
// here after the shell's one step of 0.1 s, as this process goes on running.
TEST_F(AppRelaunchTest, TheBundlesOwnExecutableStartsWhateverStandsWhereAnOpenerIsElsewhere) {
    const auto system = home() / "system";
    writeRecorder(system / "usr/bin/open", "foreign", ::getpid());
    writeRecorder(home() / "bin/open", "foreign", ::getpid());
    auto& environment = platform::Environment::current();
    environment.set("MARLET_SYSTEM_ROOT", system.string());
    environment.set("PATH",
                    (home() / "bin").string() + ":" + environment.value("PATH").value_or("/usr/bin:/bin"));
    const auto bundle = recordingBundle(home() / "Applications/Marlet.app", ::getpid());

    ASSERT_TRUE(AppRelaunch::start(bundle, ::getpid(), 1));
    EXPECT_EQ(read(fifo), "bundle 0\nrunning\n");
    ::waitpid(-1, nullptr, 0); // the executable has written; collect it
}

// A shell that cannot start (here: an environment value longer than the system takes), or a bundle
// that names no executable, is no relaunch.
TEST_F(AppRelaunchTest, AWaitingShellThatCannotStartIsReportedAndNoRelaunch) {
    const auto bundle = recordingBundle(home() / "Applications/Marlet.app", ::getpid());
    write(home() / "Applications/Empty.app/Contents/Info.json", "{}");
    EXPECT_FALSE(AppRelaunch::start(home() / "Applications/Empty.app", ::getpid(), 1));
    platform::Environment::current().set("MARLET_TEST_OVERSIZED", std::string(200 * 1024, 'x'));
    EXPECT_FALSE(AppRelaunch::start(bundle, ::getpid(), 1));
    EXPECT_EQ(logLinesStarting("relaunch: the waiting shell could not be started (").size(), 2u);
    EXPECT_EQ(logLinesStarting("relaunch: the waiting shell could not be started (" +
                               (home() / "Applications/Empty.app").string() + " names no executable)")
                  .size(),
              1u);
}

// The executable starts once the process the shell waits for has ended; paths reach it unchanged
// whatever they hold.
TEST_F(AppRelaunchTest, TheBundlesExecutableStartsAfterTheOldProcessEnded) {
    platform::Process::Options options;
    options.executable = "/bin/sleep";
    options.arguments = {"60"};
    auto launched = platform::Process::launch(options);
    ASSERT_TRUE(launched);
    std::shared_ptr<platform::Process> old = std::move(launched->process);
    const auto bundle = recordingBundle(home() / "Apps $HOME \"x\" 'y' `id`" / "Mar let.app",
                                        old->processIdentifier(), "Mar $let");

    ASSERT_TRUE(AppRelaunch::start(bundle, old->processIdentifier(), AppRelaunch::waitSteps));
    old->terminate();
    old->waitUntilExit();
    old.reset(); // its last handle goes, and the ended process with it
    EXPECT_EQ(read(fifo), "bundle 0\ngone\n");
    ::waitpid(-1, nullptr, 0);
}

} // namespace
} // namespace marlet
