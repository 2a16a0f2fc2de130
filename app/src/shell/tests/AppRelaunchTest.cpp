#include "shell/AppRelaunch.hpp"

#include "accessibility/AccessibilityRelaunchPolicy.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"
#include "shell/tests/ShellTest.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

class AppRelaunchTest : public testing::ShellTest {
protected:
    // A program that writes its name, its number of arguments and whether the process it waits for
    // is still there into a FIFO, whose read waits for it, so the test needs no timing. The shell's
    // own kill asks after the process.
    fs::path fifo = home() / "opened";

    void SetUp() override { ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }

    void writeRecorder(const fs::path& path, std::string_view name, int waitedFor) {
        write(path, "#!/bin/sh\n{ echo " + std::string(name) + " \"$#\"; kill -0 " +
                        std::to_string(waitedFor) + " 2>/dev/null && echo running || echo gone; } > '" +
                        fifo.string() + "'\n");
        ::chmod(path.c_str(), 0700);
    }
    // A bundle whose executable is a recorder.
    fs::path recordingBundle(const fs::path& bundle, int waitedFor,
                             const std::string& executable = "Marlet") {
        write(bundle / "Contents/Info.json", R"({"CFBundleExecutable": ")" + executable + R"("})");
        writeRecorder(bundle / "Contents/MacOS" / executable, "bundle", waitedFor);
        return bundle;
    }
    // A process for the shell to wait for, which the test ends.
    static std::shared_ptr<platform::Process> waitedFor() {
        platform::Process::Options options;
        options.executable = "/bin/sleep";
        options.arguments = {"60"};
        auto launched = platform::Process::launch(options);
        EXPECT_TRUE(launched);
        return launched ? std::move(launched->process) : nullptr;
    }
    static void end(std::shared_ptr<platform::Process>& process) {
        process->terminate();
        process->waitUntilExit();
        process.reset(); // its last handle goes, and the ended process with it
    }
    // The waiting shell, or what it became, has ended: collected. The processes it waited for, which
    // their handles may not have collected yet, are passed over: they ended by the test's signal.
    static void collect() {
        int status = 0;
        while (::waitpid(-1, &status, 0) > 0 && WIFSIGNALED(status)) {
        }
    }
};

// The bundle's own executable starts, with no arguments, once the wait runs out though the process
// still runs; no program of the host named as another system's opener starts in its place, at the
// system's fixed path (here under the system root the test plays) or on the search path.
TEST_F(AppRelaunchTest, TheBundlesOwnExecutableStartsOnceTheWaitRunsOutAndNoProgramOfTheHost) {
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
    collect();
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
    auto old = waitedFor();
    ASSERT_TRUE(old);
    const auto bundle = recordingBundle(home() / "Apps $HOME \"x\" 'y' `id`" / "Mar let.app",
                                        old->processIdentifier(), "Mar $let");

    ASSERT_TRUE(AppRelaunch::start(bundle, old->processIdentifier(), AppRelaunch::waitSteps));
    end(old);
    EXPECT_EQ(read(fifo), "bundle 0\ngone\n");
    collect();
}

// What cannot run is no relaunch: `start` says no with its line, and the caller, here the relaunch
// after an Accessibility grant, does not quit (the grant's own line is its tracker's).
TEST_F(AppRelaunchTest, AnExecutableThatCannotRunIsNoRelaunchAndTheAppStays) {
    struct Form {
        const char* name;
        std::function<void(const fs::path& executable)> make;
        std::string why; // after the executable's path, its links resolved where they lead somewhere
    };
    const Form forms[] = {
        {"missing", [](const fs::path&) {}, " cannot be found: No such file or directory"},
        {"mode 0644",
         [](const fs::path& executable) {
             write(executable, "#!/bin/sh\n");
             ::chmod(executable.c_str(), 0644);
         },
         " is not executable"},
        {"a folder in its place", [](const fs::path& executable) { fs::create_directories(executable); },
         " is not a regular file"},
        {"a link to nothing",
         [](const fs::path& executable) {
             fs::create_directories(executable.parent_path());
             fs::create_symlink("Marlet-1.2", executable);
         },
         " cannot be found: No such file or directory"},
        {"a link to a folder",
         [](const fs::path& executable) {
             fs::create_directories(executable.parent_path() / "Marlet-1.2");
             fs::create_symlink("Marlet-1.2", executable);
         },
         " is not a regular file"},
    };
    bundle.setInfo(platform::Json{{"CFBundleIdentifier", "com.marlet"}, {"CFBundleExecutable", "Marlet"}});
    const fs::path executable = bundle.path() / "Contents/MacOS/Marlet";
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        fs::remove_all(bundle.path() / "Contents/MacOS");
        form.make(executable);
        const auto before = logLines().size();

        const fs::path shown = fs::exists(executable) ? fs::canonical(executable) : executable;

        EXPECT_FALSE(AppRelaunch::start(bundle.path(), ::getpid(), 1));
        EXPECT_FALSE(AccessibilityRelaunchPolicy::relaunch());
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), before + 2);
        EXPECT_EQ(lines[before],
                  "relaunch: the waiting shell could not be started (" + shown.string() + form.why + ")");
        EXPECT_EQ(lines[before + 1], lines[before]);
        EXPECT_TRUE(logLinesStarting("service exit:").empty()) << "the app stays";
    }
}

// What can run when `start` says yes starts after the wait, whatever stands at the executable's path
// then; when nothing there can run (the bundle moved, or was replaced by what cannot run), the shell
// leaves a line that the next launch logs.
TEST_F(AppRelaunchTest, AfterTheWaitTheAppComesBackOrTheNextLaunchLogsWhyNot) {
    struct Form {
        const char* name;
        // Before the start, with the executable's path; the bundle's Info is written.
        std::function<void(const fs::path& executable, int waitedFor)> make;
        // During the wait, with the bundle.
        std::function<void(const fs::path& bundle, int waitedFor)> meanwhile;
        std::string cameBack; // what the FIFO reads, empty when nothing starts
        std::string status;   // of the failed start, when nothing starts
    };
    const auto recorder = [this](const fs::path& executable, int waitedFor) {
        writeRecorder(executable, "bundle", waitedFor);
    };
    const auto nothing = [](const fs::path&, int) {};
    const Form forms[] = {
        {"whole", recorder, nothing, "bundle 0\ngone\n", ""},
        {"through a link",
         [this](const fs::path& executable, int waitedFor) {
             writeRecorder(executable.parent_path() / "Marlet-1.2", "linked", waitedFor);
             fs::create_symlink("Marlet-1.2", executable);
         },
         nothing, "linked 0\ngone\n", ""},
        {"replaced by another that runs", recorder,
         [this](const fs::path& bundle, int waitedFor) {
             const fs::path next = bundle / "Contents/MacOS/Marlet.next";
             writeRecorder(next, "replacement", waitedFor);
             fs::rename(next, bundle / "Contents/MacOS/Marlet");
         },
         "replacement 0\ngone\n", ""},
        {"moved during the wait", recorder,
         [](const fs::path& bundle, int) { fs::rename(bundle, bundle.parent_path() / "Moved.app"); }, "",
         "127"},
        {"replaced by what cannot run", recorder,
         [](const fs::path& bundle, int) {
             const fs::path executable = bundle / "Contents/MacOS/Marlet";
             ::chmod(executable.c_str(), 0644);
         },
         "", "126"},
        {"its executable removed during the wait", recorder,
         [](const fs::path& bundle, int) { fs::remove(bundle / "Contents/MacOS/Marlet"); }, "", "127"},
    };
    int index = 0;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const fs::path bundle = home() / ("Applications/Case " + std::to_string(++index) + ".app");
        const fs::path executable = bundle / "Contents/MacOS/Marlet";
        write(bundle / "Contents/Info.json", R"({"CFBundleExecutable": "Marlet"})");
        auto old = waitedFor();
        ASSERT_TRUE(old);
        form.make(executable, old->processIdentifier());

        ASSERT_TRUE(AppRelaunch::start(bundle, old->processIdentifier(), AppRelaunch::waitSteps));
        form.meanwhile(bundle, old->processIdentifier());
        end(old);
        if (!form.cameBack.empty()) {
            EXPECT_EQ(read(fifo), form.cameBack);
            collect();
            EXPECT_EQ(read(AppRelaunch::failureFile()), "");
            EXPECT_EQ(mode(AppRelaunch::failureFile()), 0600u);
            continue;
        }
        collect();
        const std::string line =
            executable.string() + " could not be started after the wait (status " + form.status + ")";
        EXPECT_EQ(read(AppRelaunch::failureFile()), line + "\n");
        EXPECT_EQ(mode(AppRelaunch::failureFile()), 0600u);
        AppRelaunch::logFailedStarts();
        EXPECT_EQ(logLinesStarting("relaunch: the last relaunch failed: ").back(),
                  "relaunch: the last relaunch failed: " + line);
        EXPECT_FALSE(fs::exists(AppRelaunch::failureFile())) << "told once";
    }
}

// What the shell leaves is read as text from outside: every line is told, escaped, and what is no
// file of this user's own is not read, only removed.
TEST_F(AppRelaunchTest, TheNextLaunchTellsEachLeftLineOnceAndReadsNothingButItsOwnFile) {
    const fs::path file = AppRelaunch::failureFile();
    AppRelaunch::logFailedStarts();
    EXPECT_TRUE(logLinesStarting("relaunch:").empty()) << "no file, nothing to tell";

    write(file, "/a could not be started after the wait (status 127)\n\n/b\x1b[2J (status 126)\n");
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(logLinesStarting("relaunch:"),
              (std::vector<std::string>{
                  "relaunch: the last relaunch failed: /a could not be started after the wait (status 127)",
                  "relaunch: the last relaunch failed: /b\\x1b[2J (status 126)"}));
    EXPECT_FALSE(fs::exists(file));

    write(file, std::string(64 * 1024 - 1, 'x') + "\n");
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(logLinesStarting("relaunch: the last relaunch failed: ").size(), 3u) << "64 KiB are read";
    write(file, std::string(64 * 1024, 'x') + "\n");
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(logLinesStarting("relaunch: what the last relaunch left could not be read (").size(), 1u)
        << "a larger file is none the shell wrote";
    EXPECT_FALSE(fs::exists(file));

    write(home() / "elsewhere", "not the shell's\n");
    fs::create_symlink(home() / "elsewhere", file);
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(logLinesStarting("relaunch: what the last relaunch left could not be read (").size(), 2u);
    EXPECT_EQ(logLinesStarting("relaunch: the last relaunch failed: ").size(), 3u);
    EXPECT_FALSE(fs::exists(file) || fs::is_symlink(file));
    EXPECT_EQ(read(home() / "elsewhere"), "not the shell's\n");
}

} // namespace
} // namespace marlet
