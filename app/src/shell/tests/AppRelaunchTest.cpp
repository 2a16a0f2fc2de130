#include "shell/AppRelaunch.hpp"

#include "accessibility/AccessibilityRelaunchPolicy.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/Process.hpp"
#include "shell/tests/AppCopies.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <elf.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

// The bundles hold the app's own launch (AppCopiesTest). A copy that came up runs its launch in the
// test's home and logs into its log; the test ends it once it saw what it looks for.
class AppRelaunchTest : public testing::AppCopiesTest {
protected:
    void SetUp() override { useTiming(0.5, 60); }
    // Every keeper a relaunch started ended and was reaped while this test's platform watches it: one
    // that ended later would be left to no one.
    void TearDown() override {
        EXPECT_TRUE(testing::runMainUntil(
            [] { return testing::livingChildren().empty() && testing::unreapedChildren().empty(); }, 60))
            << testing::livingChildren().size() << " running, " << testing::unreapedChildren().size()
            << " not reaped";
    }

    // Starts the relaunch as the app does, on the main thread, with nothing to start again, and runs
    // the main loop until it said whether the new copy came up.
    static bool relaunch(const fs::path& bundle, int pid, int steps) {
        std::optional<bool> came;
        AppRelaunch::start(bundle, pid, steps, std::nullopt, [&came](bool cameUp) { came = cameUp; });
        EXPECT_TRUE(testing::runMainUntil([&] { return came.has_value(); }));
        return came.value_or(false);
    }
    // Waits for the copy that came up to hold the lock and run its launch from `from` on, then ends it;
    // the pid it had.
    int endLaunched(std::size_t from) {
        std::optional<int> holder;
        EXPECT_TRUE(testing::runMainUntil([&] {
            holder = lockHolder();
            return holder && countSince(from, "=== Marlet launched ===") == 1;
        }));
        if (holder) {
            EXPECT_TRUE(endCopy(*holder));
        }
        return holder.value_or(0);
    }

    // A process that plays the running copy, until its input ends: a launch of the program that stops
    // in its first step.
    struct Running {
        platform::Process::Launched launched;
        int pid() const { return launched.process->processIdentifier(); }
        // Its end, and its handle let go, so that it is collected.
        void end() {
            launched.process->kill();
            (void)launched.process->waitUntilExit();
            launched.process.reset();
        }
    };
    Running running() {
        platform::Process::Options options;
        options.executable = MARLET_FAULTED_LAUNCH;
        options.environment = platform::Environment::current().all();
        options.environment["MARLET_FAULTED_LAUNCH"] = ":handlers=hang";
        auto launched = platform::Process::launch(options);
        EXPECT_TRUE(launched);
        return Running{std::move(*launched)};
    }
};

// The bundle's own executable comes up first, with no arguments for its launch but its own name, and
// goes on once the old copy ended; paths reach it unchanged whatever they hold. No program of the host
// named as another system's opener starts in its place, at the system's fixed path (here under the
// system root the test plays) or on the search path.
TEST_F(AppRelaunchTest, TheBundlesOwnExecutableComesUpFirstAndGoesOnOnceTheOldCopyEnded) {
    const fs::path foreign = home() / "foreign";
    const auto system = home() / "system";
    writeExecutable(system / "usr/bin/open", "#!/bin/sh\necho foreign > '" + foreign.string() + "'\n");
    writeExecutable(home() / "bin/open", "#!/bin/sh\necho foreign > '" + foreign.string() + "'\n");
    auto& environment = platform::Environment::current();
    environment.set("MARLET_SYSTEM_ROOT", system.string());
    environment.set("PATH",
                    (home() / "bin").string() + ":" + environment.value("PATH").value_or("/usr/bin:/bin"));
    const auto bundle = makeBundle(home() / "Apps $HOME \"x\" 'y' `id`" / "Mar let.app", "1.2", "Mar $let");

    Running old = running();
    const auto before = logLines().size();
    ASSERT_TRUE(relaunch(bundle, old.pid(), AppRelaunch::waitSteps));
    const fs::path executable = bundle / "Contents/MacOS/Mar $let";
    EXPECT_EQ(logLinesStarting("relaunch:"),
              std::vector<std::string>{"relaunch: " + executable.string() +
                                       " came up and takes over once this copy has ended"});
    EXPECT_EQ(countSince(before, "=== Marlet launched ==="), 0) << "it waits for the old copy's end";
    old.end();
    endLaunched(before);
    const auto lines = linesSince(before);
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [&](const std::string& line) {
                                        return line.starts_with("copy: " + bundle.string() + " · ");
                                    }),
              1)
        << "its bundle's path reached it whole";
    EXPECT_TRUE(std::ranges::none_of(lines, [](const std::string& line) {
        return line.starts_with("service exit:");
    })) << "an ordinary launch, no service mode";
    EXPECT_FALSE(fs::exists(AppRelaunch::failureFile())) << "nothing failed";
    EXPECT_FALSE(fs::exists(foreign));
}

// A bundle that names no executable, or a new copy that cannot be started (here: an environment value
// longer than the system takes), is no relaunch.
TEST_F(AppRelaunchTest, ANewCopyThatCannotStartIsReportedAndNoRelaunch) {
    const auto bundle = makeBundle(home() / "Apps/Marlet.app", "1.2");
    write(home() / "Apps/Empty.app/Contents/Info.json", "{}");
    EXPECT_FALSE(relaunch(home() / "Apps/Empty.app", ::getpid(), 1));
    platform::Environment::current().set("MARLET_TEST_OVERSIZED", std::string(200 * 1024, 'x'));
    EXPECT_FALSE(relaunch(bundle, ::getpid(), 1));
    const auto lines = logLinesStarting("relaunch:");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "relaunch: the new copy could not be started (" +
                            (home() / "Apps/Empty.app").string() + " names no executable)");
    EXPECT_TRUE(lines[1].starts_with("relaunch: " + (bundle / "Contents/MacOS/Marlet").string() +
                                     " did not come up (it could not be started: "))
        << lines[1];
    EXPECT_TRUE(lines[1].ends_with("); this copy stays")) << lines[1];
}

// Whatever stands at the executable's path, the app stays unless a new copy came up: what cannot run,
// what runs but ends before it comes up, and a bundle whose Contents others cannot read (which root
// still runs). The caller, here the relaunch after an Accessibility grant, quits only for a copy that
// came up; nothing is left running of one that did not.
TEST_F(AppRelaunchTest, TheAppStaysUnlessTheNewCopyCameUp) {
    struct Form {
        const char* name;
        std::function<void(const fs::path& executable)> make;
        // Refused before anything starts, after the executable's path (its links resolved where they
        // lead somewhere); empty when it starts and does not come up, or comes up.
        std::string refused;
        std::function<void(const fs::path& bundle)> then = nullptr;
        std::string fault = "";
    };
    const auto whole = [](const fs::path& executable) { placeProgram(executable); };
    const Form forms[] = {
        {"missing", [](const fs::path&) {}, " cannot be found: No such file or directory"},
        {"mode 0644", [](const fs::path& executable) { writeExecutable(executable, program(), 0644); },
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
        {"empty", [](const fs::path& executable) { writeExecutable(executable, ""); }, ""},
        {"half copied",
         [](const fs::path& executable) { writeExecutable(executable, program().substr(0, 4096)); }, ""},
        {"a script whose interpreter is missing",
         [](const fs::path& executable) {
             writeExecutable(executable, "#!/nonexistent/marlet-interpreter\n");
         },
         ""},
        {"another architecture's header",
         [](const fs::path& executable) {
             std::string copy = program();
             auto* header = reinterpret_cast<Elf64_Ehdr*>(copy.data());
             header->e_machine = header->e_machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
             writeExecutable(executable, copy);
         },
         ""},
        {"a launch that ends in its first step", whole, "", nullptr, "1.2:handlers=exit"},
        {"its Contents unreadable", whole, "",
         [](const fs::path& bundle) { ::chmod((bundle / "Contents").c_str(), 0); }},
    };
    bundle.setInfo(platform::Json{{"CFBundleIdentifier", "com.marlet"},
                                  {"CFBundleShortVersionString", "1.2"},
                                  {"CFBundleExecutable", "Marlet"},
                                  {"MarletBuildChannel", "developer"}});
    const fs::path executable = bundle.path() / "Contents/MacOS/Marlet";
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ::chmod((bundle.path() / "Contents").c_str(), 0755);
        fs::remove_all(bundle.path() / "Contents/MacOS");
        form.make(executable);
        useFault(form.fault);
        const fs::path shown = fs::exists(executable) ? fs::canonical(executable) : executable;
        if (form.then) {
            form.then(bundle.path());
        }
        const auto before = logLines().size();

        Running old = running();
        const bool started = relaunch(bundle.path(), old.pid(), AppRelaunch::waitSteps);
        old.end();
        ::chmod((bundle.path() / "Contents").c_str(), 0755);
        if (started) {
            endLaunched(before);
            EXPECT_TRUE(form.refused.empty()) << "only a bundle others cannot read may come up, for root";
            continue;
        }
        std::optional<bool> restarted;
        AccessibilityRelaunchPolicy::relaunch([&](bool cameUp) { restarted = cameUp; });
        ASSERT_TRUE(testing::runMainUntil([&] { return restarted.has_value(); }));
        EXPECT_FALSE(*restarted);
        const auto lines = linesSince(before);
        ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
        if (!form.refused.empty()) {
            EXPECT_EQ(lines[0],
                      "relaunch: the new copy could not be started (" + shown.string() + form.refused + ")");
        } else {
            EXPECT_TRUE(lines[0].starts_with("relaunch: ")) << lines[0];
            EXPECT_TRUE(lines[0].ends_with("); this copy stays") || form.then) << lines[0];
        }
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_TRUE(logLinesStarting("service exit:").empty()) << "the app stays";
        EXPECT_TRUE(testing::runMainUntil([] { return testing::unreapedChildren().empty(); }))
            << "the copy that did not come up was reaped";
    }
}

// A copy that starts but never says it came up is waited for its time on the clock and then ended by
// its keeper with everything it started, a helper in a session of its own among them, and reaped: the
// app stays, and nothing of it is left waiting. All the while the main thread goes on: the relaunch
// returns within a frame of the clock, and the stall watch, its pings answered throughout, sees no
// stall.
TEST_F(AppRelaunchTest, ACopyThatNeverSaysItCameUpIsEndedWithAllItStartedWhileTheMainThreadGoesOn) {
    makeBundle(home() / "Apps/Marlet.app", "1.2");
    useFault("1.2:handlers=hang+helper");
    MainStallWatch::start({.frontmostName = [] { return std::string("TextEdit"); },
                           .busiestProcesses = [] { return std::optional<std::string>(); },
                           .sampleStacks = [](const fs::path&) { return std::optional<std::string>(); },
                           .samplerTool = "gdb"});
    std::optional<bool> came;
    const double before = clock.uptime();
    AppRelaunch::start(home() / "Apps/Marlet.app", ::getpid(), AppRelaunch::waitSteps, std::nullopt,
                       [&](bool cameUp) { came = cameUp; });
    EXPECT_LT(clock.uptime() - before, 1.0 / 60) << "the main thread waits for nothing";
    // Once it runs, the wait for its word is the clock's, in steps the stall watch's pings are answered in.
    ASSERT_TRUE(testing::runMainUntil([&] { return helpers().size() == 1; }));
    const auto [helper, launch] = helpers().front();
    clock.runUntilIdle();
    for (double waited = 0; waited < platform::Handover::answerSeconds - 0.5; waited += 0.25) {
        clock.advance(0.25);
    }
    EXPECT_FALSE(came) << "waited for its time";
    clock.advance(0.5);
    ASSERT_TRUE(testing::runMainUntil([&] { return came.has_value(); }));
    EXPECT_FALSE(*came);
    EXPECT_EQ(logLinesStarting("relaunch:").back(),
              "relaunch: " + (home() / "Apps/Marlet.app/Contents/MacOS/Marlet").string() +
                  " did not come up (it did not say it came up within 10 s); this copy stays");
    EXPECT_TRUE(logLinesStarting("⚠ main thread stalled").empty());
    EXPECT_TRUE(testing::runMainUntil([&] { return !fs::exists("/proc/" + std::to_string(launch)); }))
        << "the copy was ended";
    EXPECT_TRUE(testing::runMainUntil([&] { return !fs::exists("/proc/" + std::to_string(helper)); }))
        << "what it started in a session of its own went with it";
}

// A new copy whose old one outlives the wait leaves its line through the one opener: at the failure
// file's path a link or a second name of the person's file, a FIFO and a folder are left as they are,
// the copy goes on with its launch all the same, and nothing waits; where nothing stood, not even the
// folder, the line is left, and the copy's own launch tells it once.
TEST_F(AppRelaunchTest, ANewCopyWhoseOldOneStaysLeavesItsLineOnlyInAFileOfItsOwn) {
    const auto bundlePath = makeBundle(home() / "Apps/Marlet.app", "1.2");
    const fs::path file = AppRelaunch::failureFile();
    const fs::path persons = home() / "notes.txt";
    struct Form {
        const char* name;
        std::function<void()> plant;
    };
    const Form forms[] = {
        {"a link to the person's file", [&] { fs::create_symlink(persons, file); }},
        {"a second name of the person's file", [&] { fs::create_hard_link(persons, file); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directories(file); }},
        {"nothing, not even its folder", [&] { fs::remove_all(file.parent_path()); }},
    };
    const std::string line = (bundlePath / "Contents/MacOS/Marlet").string() +
                             " came up, but the copy it replaces (pid " + std::to_string(::getpid()) +
                             ") still ran after 0.1 s";
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        fs::remove_all(file);
        write(persons, "the person's\n");
        ::chmod(persons.c_str(), 0644);
        fs::create_directories(file.parent_path());
        form.plant();
        const auto before = logLines().size();

        // This process stays, so the wait of one step runs out.
        ASSERT_TRUE(relaunch(bundlePath, ::getpid(), 1));
        endLaunched(before);
        EXPECT_EQ(read(persons), "the person's\n");
        EXPECT_EQ(mode(persons), 0644u);
        EXPECT_EQ(countSince(before, "relaunch: the last relaunch failed: " + line),
                  std::string_view(form.name).starts_with("nothing") ? 1 : 0);
    }
    EXPECT_FALSE(fs::exists(file)) << "told once";
}

// What a new copy leaves is read as text from outside: every line is told, escaped, and what is no file
// of this user's own is not read, only removed.
TEST_F(AppRelaunchTest, TheNextLaunchTellsEachLeftLineOnceAndReadsNothingButItsOwnFile) {
    const fs::path file = AppRelaunch::failureFile();
    AppRelaunch::logFailedStarts();
    EXPECT_TRUE(logLinesStarting("relaunch:").empty()) << "no file, nothing to tell";

    write(file, "/a came up, but the copy it replaces (pid 7) still ran after 20 s\n\n/b\x1b[2J (pid 8)\n");
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(
        logLinesStarting("relaunch:"),
        (std::vector<std::string>{
            "relaunch: the last relaunch failed: /a came up, but the copy it replaces (pid 7) still ran "
            "after 20 s",
            "relaunch: the last relaunch failed: /b\\x1b[2J (pid 8)"}));
    EXPECT_FALSE(fs::exists(file));

    write(file, std::string(64 * 1024 - 1, 'x') + "\n");
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(logLinesStarting("relaunch: the last relaunch failed: ").size(), 3u) << "64 KiB are read";
    write(file, std::string(64 * 1024, 'x') + "\n");
    AppRelaunch::logFailedStarts();
    EXPECT_EQ(logLinesStarting("relaunch: what the last relaunch left could not be read (").size(), 1u)
        << "a larger file is none a new copy wrote";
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
