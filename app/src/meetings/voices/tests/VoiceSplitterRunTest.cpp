/*
 * Runs real child processes as the voice splitter's tool and checks the outcome, what the tool was
 * given, and what is left afterwards. Most tests write a shell script with tool(), pass it to
 * run(), and compare the outcome with the journal, the run folder, the repair count or the ledger.
 * Deadline tests put the run on a second thread, wait until the tool has started a child, and only
 * then move the test clock. The last tests place process records and leftover files in the support
 * folder and call the launch-time cleanup directly.
 */
#include "meetings/voices/VoiceSplitter.hpp"

#include "meetings/MeetingDiarize.hpp"
#include "meetings/voices/VoiceSplitterLedger.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/ProcessTable.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <atomic>
#include <csignal>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using RunKind = VoiceSplitter::RunOutcome::Kind;
using RunAndValue = std::pair<VoiceSplitter::RunOutcome, std::optional<std::string>>;

// The constructor writes the models before each test, and `files` keeps the manifest of that
// writing. A test that changes a model afterwards therefore leaves `files` describing the
// unchanged one, which is how a mismatch is made.
class VoiceSplitterRunTest : public testing::AppTest {
protected:
    VoiceSplitterRunTest() { files = testing::writeVoiceSplitterModels(models()); }

    fs::path support() const { return home() / "support"; }
    fs::path models() const { return VoiceSplitter::modelsDirectory("t1", support()); }
    fs::path journal() const { return home() / "journal"; }
    // A tool that journals what it got, then does `body`.
    fs::path tool(const std::string& body) const {
        // There is one path for every script, so a new call replaces the previous tool. Build each
        // script right before the run that uses it.
        auto path = home() / "tool";
        // The streams are read into a variable before the braces send the shell's own output to
        // the journal; read inside them, fd 1 would show the journal file. /proc/$$/environ holds
        // the environment as it was at exec, so variables the shell adds for itself do not appear.
        // The temporary stream closes at the semicolon, which matters because Linux refuses to
        // execute a file still open for writing.
        std::ofstream(path)
            << "#!/bin/sh\n"
               "fds=$(for fd in 0 1 2; do echo \"fd$fd $(readlink /proc/$$/fd/$fd)\"; done)\n"
               "{ echo \"args $*\"; echo \"pwd $(pwd)\"; echo \"$fds\";\n"
               "  tr '\\0' '\\n' < /proc/$$/environ | sed 's/^/env /'; } > \"$HOME/journal\"\n"
            << body << "\n";
        // A newly created file has no execute bit, so without this the tool could not start.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // The first callback turns the models folder and the run folder into the tool's two arguments;
    // the second reads the output while the run folder still exists. `repairs` counts how often
    // the run asks for the models to be fetched again.
    RunAndValue run(const fs::path& executable, double deadline = 60, bool available = true) {
        return VoiceSplitter::run<std::string>(
            executable, testing::testVoiceSplitterArtifact(), support(), files, available, defaults,
            [&] { ++repairs; }, deadline,
            [](const fs::path& m, const fs::path& r) {
                return std::vector<std::string>{m.string(), r.string()};
            },
            [&](const fs::path& folder) -> std::optional<std::string> {
                // Kept so that a test can compare the path with the tool's arguments and check
                // that the folder is gone after the run.
                readerSaw = folder;
                std::ifstream in(folder / "marlet-diar.json");
                // An empty output file still gives a value, the empty string; only a file that
                // cannot be opened gives nullopt.
                return in ? std::optional(std::string(std::istreambuf_iterator<char>(in), {})) : std::nullopt;
            });
    }
    // Returns the matching lines in journal order with the prefix cut off: "fd0 /dev/null" with
    // prefix "fd" becomes "0 /dev/null".
    std::vector<std::string> journalLines(std::string_view prefix) const {
        std::ifstream in(journal());
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(prefix)) {
                found.push_back(line.substr(prefix.size()));
            }
        }
        return found;
    }
    // Whether a process that is not this test's child ends within a minute: a killed one ends at
    // once, one left alive does not.
    static bool ends(pid_t pid) {
        // waitpid works only for one's own children, and these processes are children of the tool.
        // A pidfd can be polled for other processes too and becomes readable when the process
        // ends.
        int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) {
            return true; // already gone
        }
        pollfd ready{fd, POLLIN, 0};
        // These are 60000 real milliseconds, not test clock time. A result of 1 means the process
        // ended, 0 means the wait ran out.
        bool ended = ::poll(&ready, 1, 60000) == 1;
        ::close(fd);
        return ended;
    }
    // The pid the tool writes into the FIFO "$HOME/child", read once it has.
    pid_t childOfTool() const {
        // Opening a FIFO for reading blocks until the tool opens it for writing, so returning also
        // signals that the child exists. With a plain file there is no such wait, and the tool
        // must already have finished. If nothing can be read the pid stays 0, which callers rule
        // out with ASSERT_GT.
        std::ifstream in(home() / "child");
        pid_t child = 0;
        in >> child;
        return child;
    }

    platform::Defaults& defaults = platform::Defaults::standard();
    VoiceSplitterManifest::Files files;
    int repairs = 0;
    fs::path readerSaw;
};

TEST_F(VoiceSplitterRunTest, TheToolGetsFourVariablesNullStreamsAndItsOwnRunFolder) {
    auto [outcome, value] =
        run(tool("echo '{\"segments\":[]}' > \"$MARLET_VOICE_SPLITTER_TMPDIR/marlet-diar.json\""));
    EXPECT_EQ(outcome, (VoiceSplitter::RunOutcome{RunKind::finished, {}}));
    EXPECT_EQ(value, "{\"segments\":[]}\n") << "read before the run folder went";
    EXPECT_EQ(readerSaw.parent_path(), support() / "tmp");
    EXPECT_FALSE(fs::exists(readerSaw));
    EXPECT_EQ(platform::Files::mode(support() / "tmp"), 0700u);
    EXPECT_THAT(journalLines("args "), ElementsAre(models().string() + " " + readerSaw.string()));
    // The matcher also fails on an extra entry, so a variable leaking in from the test process
    // would show. TMPDIR ends in a slash, the tool's own variable does not.
    EXPECT_THAT(journalLines("env "),
                ::testing::UnorderedElementsAre("HOME=" + home().string(), "PATH=/usr/bin:/bin",
                                                "TMPDIR=" + readerSaw.string() + "/",
                                                "MARLET_VOICE_SPLITTER_TMPDIR=" + readerSaw.string()));
    EXPECT_THAT(journalLines("fd"), ElementsAre("0 /dev/null", "1 /dev/null", "2 /dev/null"));
}

TEST_F(VoiceSplitterRunTest, EachEndOfTheToolIsItsOwnOutcomeAndOnlyAFinishedRunHasAValue) {
    struct Case {
        std::string name;
        std::string body;
        VoiceSplitter::RunOutcome outcome;
    };
    // Written before the bad ending, so a missing value in those cases comes from the outcome and
    // not from a missing file. The "no output" case is the reverse: the run finishes, but the
    // reader finds nothing.
    const std::string output = "echo x > \"$MARLET_VOICE_SPLITTER_TMPDIR/marlet-diar.json\"; ";
    const std::vector<Case> cases = {
        {"exit 3", output + "exit 3", {RunKind::failed, "exit status 3"}},
        {"segfault", output + "kill -SEGV $$", {RunKind::interrupted, "signal 11"}},
        {"no output", "exit 0", {RunKind::finished, {}}},
    };
    for (const auto& c : cases) {
        auto [outcome, value] = run(tool(c.body));
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(value, std::nullopt) << c.name;
        EXPECT_THAT(*platform::Files::list(support() / "tmp"), ::testing::IsEmpty()) << c.name;
    }
    EXPECT_EQ(run(home() / "no-such-tool").first,
              (VoiceSplitter::RunOutcome{RunKind::interrupted, "the tool did not start"}));
    EXPECT_EQ(run(tool("exit 0"), 60, false).first.kind, RunKind::absent);
    // A missing model part counts as absent, whereas a changed file is refused in a later test.
    // This step comes last because the models are not written again afterwards.
    fs::remove_all(models() / "speaker-diarization/FBank.mlmodelc");
    EXPECT_EQ(run(tool("exit 0")).first.kind, RunKind::absent);
}

TEST_F(VoiceSplitterRunTest, PastTheDeadlineTheToolAndWhatItStartedAreKilled) {
    // The FIFO must exist before the tool starts; otherwise the shell's redirection would create a
    // plain file and the test could read it too early.
    ASSERT_EQ(::mkfifo((home() / "child").c_str(), 0600), 0);
    RunAndValue result;
    std::atomic<bool> done = false;
    platform::Thread thread("voice splitter run", [&] {
        // An ignored signal stays ignored across fork and exec, so neither the shell nor its sleep
        // ends on TERM. Only a kill that reaches both lets the test pass, and `wait` keeps the
        // shell running until then.
        result = run(tool("trap '' TERM; sleep 1000 & echo $! > \"$HOME/child\"; wait"), 120);
        done = true;
    });
    pid_t child = childOfTool(); // the tool has started its child once this returns
    ASSERT_GT(child, 0);
    // One step of 126 is more than the 120 s deadline. Repeating it until the run reports its end
    // means the test does not depend on the moment at which the other thread begins to wait.
    while (!done) {
        clock.advance(126);
    }
    // `result` is a plain variable written by the other thread, so it is read only after the join.
    thread.join();
    EXPECT_EQ(result.first, (VoiceSplitter::RunOutcome{RunKind::timedOut, {}}));
    EXPECT_TRUE(ends(child));
    EXPECT_THAT(*platform::Files::list(support() / "tmp"), ::testing::IsEmpty());
    EXPECT_EQ(testing::AppLog::count(
                  "voice splitter: stopped at its deadline of 120 s - the far side keeps one label"),
              1);
}

TEST_F(VoiceSplitterRunTest, AChildLeftBehindByAFinishedToolGoesWithTheRun) {
    // The tool exits with status 0 while its sleep still runs, so the outcome is finished and yet
    // a process remains to be killed. "child" is a plain file here, complete by the time run()
    // returns.
    auto [outcome, value] = run(tool("sleep 1000 & echo $! > \"$HOME/child\"; exit 0"));
    EXPECT_EQ(outcome.kind, RunKind::finished);
    pid_t child = childOfTool();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(ends(child));
}

#ifdef VOICE_SPLITTER_STANDIN_PATH
// The stand-in tool on the app's real command line: what it was given, by its journal, and its end
// with its child when it holds on past the deadline.
TEST_F(VoiceSplitterRunTest, TheStandInToolGetsOnlyItsFourVariablesAndDiesWithItsChildAtTheDeadline) {
    std::vector<float> speech = tone::ToneSpeech::encode("hello there").value();
    const auto recording = home() / "system.wav";
    std::ofstream(recording, std::ios::binary) << tone::ToneWave::header(0) << tone::ToneWave::pcm16(speech);
    // Each line is one JSON object for one run, so the number of entries tells how many runs have
    // reached the journal.
    const auto journal = [&] {
        std::vector<platform::Json> entries;
        std::ifstream in(home() / "voice-splitter-journal.jsonl");
        for (std::string line; std::getline(in, line);) {
            entries.push_back(platform::parseJson(line).value());
        }
        return entries;
    };
    const auto runStandIn = [&] {
        return VoiceSplitter::run<bool>(
            VOICE_SPLITTER_STANDIN_PATH, testing::testVoiceSplitterArtifact(), support(), files, true, defaults,
            [] {}, 120,
            [&](const fs::path& m, const fs::path& r) { return MeetingDiarize::arguments(recording, r / "marlet-diar.json", m); },
            [](const fs::path& r) -> std::optional<bool> { return fs::exists(r / "marlet-diar.json"); });
    };
    auto [outcome, wrote] = runStandIn();
    EXPECT_EQ(outcome.kind, RunKind::finished);
    EXPECT_EQ(wrote, true);
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 1u);
    const auto& first = entries[0];
    EXPECT_EQ(first.at("environment").size(), 4u);
    EXPECT_EQ(first.at("environment").at("PATH"), "/usr/bin:/bin");
    EXPECT_EQ(first.at("environment").at("HOME"), home().string());
    EXPECT_EQ(first.at("streams"), (platform::Json{"/dev/null", "/dev/null", "/dev/null"}));

    // The first run found no script and ended by itself. With this one the same command line
    // ignores SIGTERM and starts a child, so the run can end only at the deadline.
    std::ofstream(home() / "voice-splitter-script.json") << R"({"misbehaviour": "ignore-sigterm", "child": true})";
    RunAndValue result;
    std::atomic<bool> done = false;
    platform::Thread thread("voice splitter run", [&] {
        // `kind` holds the whole RunOutcome here, not just its kind. The bool value is dropped
        // because RunAndValue carries a string.
        auto [kind, value] = runStandIn();
        result = {kind, std::nullopt};
        done = true;
    });
    // The first run left one entry, so the second marks this run's start and carries the child's
    // pid. Moving the clock earlier could reach the deadline before there is a child to check.
    ASSERT_TRUE(testing::runMainUntil([&] { return journal().size() == 2; }));
    const pid_t child = journal()[1].at("child").get<pid_t>();
    while (!done) {
        clock.advance(126);
    }
    thread.join();
    EXPECT_EQ(result.first, (VoiceSplitter::RunOutcome{RunKind::timedOut, {}}));
    EXPECT_TRUE(ends(child));
    EXPECT_THAT(*platform::Files::list(support() / "tmp"), ::testing::IsEmpty());
}
#endif

TEST_F(VoiceSplitterRunTest, ChangedModelsAreFetchedAgainOnceThenCountedAsARefusal) {
    // Writes good models and their manifest first, then appends one byte to a weight file, so
    // exactly that file no longer matches `files`.
    auto damage = [&] {
        files = testing::writeVoiceSplitterModels(models());
        std::ofstream(models() / "speaker-diarization/Embedding.mlmodelc/weights/weight.bin", std::ios::app)
            << "!";
    };
    damage();
    const std::string problem = "Embedding.mlmodelc/weights/weight.bin is not the pinned file";
    EXPECT_EQ(run(tool("exit 0")).first, (VoiceSplitter::RunOutcome{RunKind::refused, problem}));
    // The first refusal deletes the models and asks for one repair, but leaves no ledger entry, so
    // the new fetch is not held back.
    EXPECT_FALSE(fs::exists(models()));
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(VoiceSplitterLedger{defaults}.entry("t1", clock.now()), std::nullopt);
    EXPECT_EQ(testing::AppLog::count("voice splitter: refused: the installed models - " + problem +
                                     "; they are removed and fetched again now"),
              1);

    // The second refusal in a row asks for no repair, so the count stays at 1; the ledger now
    // blocks a new attempt for 3600 seconds from the current test time.
    damage();
    EXPECT_EQ(run(tool("exit 0")).first.kind, RunKind::refused);
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(VoiceSplitterLedger{defaults}.notBefore("t1", clock.now()), clock.now() + 3600);

    files = testing::writeVoiceSplitterModels(models());
    EXPECT_EQ(run(tool("exit 0")).first.kind, RunKind::finished);
    damage();
    run(tool("exit 0"));
    EXPECT_EQ(repairs, 2) << "a normal run in between allows another repair";
}

TEST_F(VoiceSplitterRunTest, QuitKillsARunningTool) {
    RunAndValue result;
    platform::Thread thread("voice splitter run", [&] { result = run(tool("sleep 1000")); });
    // stopAll can end only a tool that is already running, so the run has to settle into its wait
    // first.
    clock.runUntilIdle();
    VoiceSplitter::stopAll();
    thread.join();
    EXPECT_EQ(result.first, (VoiceSplitter::RunOutcome{RunKind::interrupted, "signal 9"}));
}

// Recreates what a crashed app leaves behind: a live tool process and a record in "running", named
// by the tool's pid, saying which app started it.
class VoiceSplitterLaunchTest : public VoiceSplitterRunTest {
protected:
    // A copy of sleep as the tool, started as a tool of the app `app` with its start time.
    std::shared_ptr<platform::Process> startTool(pid_t app, std::uint64_t appStart) {
        // The copy gives the process an executable path of its own, so it can be told apart from
        // other sleep processes on the machine.
        fs::copy_file("/bin/sleep", home() / "splitter", fs::copy_options::overwrite_existing);
        platform::Process::Options options;
        options.executable = (home() / "splitter").string();
        options.arguments = {"1000"};
        auto process = platform::Process::launch(options)->process;
        pid_t pid = process->processIdentifier();
        fs::create_directories(support() / "running");
        // The system reuses pids, so each one is recorded with its start time; only the pair
        // identifies a process.
        std::ofstream(support() / "running" / std::to_string(pid))
            << platform::dumpJson({{"tool", pid},
                                   {"toolStart", *platform::ProcessTable::startTime(pid)},
                                   {"app", app},
                                   {"appStart", appStart}});
        return process;
    }
    // The pid and start time of an app that has gone.
    std::pair<pid_t, std::uint64_t> goneApp() {
        platform::Process::Options options;
        options.executable = "/bin/sleep";
        options.arguments = {"1000"};
        auto process = platform::Process::launch(options)->process;
        // This has to be read before the kill, while the process is still in the process table.
        auto start = *platform::ProcessTable::startTime(process->processIdentifier());
        process->kill();
        process->waitUntilExit();
        return {process->processIdentifier(), start};
    }
};

TEST_F(VoiceSplitterLaunchTest, LaunchKillsACrashedAppsToolWhoeverAdoptedIt) {
    auto [gone, goneStart] = goneApp();
    // The tool's parent is this test, alive: a subreaper's adoption, not pid 1.
    auto orphan = startTool(gone, goneStart);
    EXPECT_THAT(VoiceSplitter::stopOrphans(home() / "splitter", support()),
                ElementsAre(orphan->processIdentifier()));
    // The test is the parent, so it can collect the exit status, which shows that the tool was
    // killed and did not end by itself.
    EXPECT_EQ(orphan->waitUntilExit(), (platform::Process::Termination{
                                           platform::Process::Termination::Reason::uncaughtSignal, SIGKILL}));
    EXPECT_THAT(*platform::Files::list(support() / "running"), ::testing::IsEmpty());
}

TEST_F(VoiceSplitterLaunchTest, AToolWhoseAppStillRunsOrAnotherProgramIsLeftAlone) {
    platform::Process::Options options;
    options.executable = "/bin/sleep";
    options.arguments = {"1000"};
    auto app = platform::Process::launch(options)->process;
    auto owned =
        startTool(app->processIdentifier(), *platform::ProcessTable::startTime(app->processIdentifier()));
    EXPECT_THAT(VoiceSplitter::stopOrphans(home() / "splitter", support()), ::testing::IsEmpty());
    EXPECT_THAT(VoiceSplitter::stopOrphans(home() / "other-tool", support()), ::testing::IsEmpty());
    EXPECT_TRUE(owned->isRunning());
    app->kill();
    app->waitUntilExit();
    // With the app gone, its being alive can no longer spare the tool. What remains is the path:
    // the process runs the copy named "splitter", not /bin/sleep.
    EXPECT_THAT(VoiceSplitter::stopOrphans("/bin/sleep", support()), ::testing::IsEmpty()) << "not the tool";
    owned->kill();
}

TEST_F(VoiceSplitterLaunchTest, LaunchRemovesLeftoverDownloadsAndStagingButKeepsModels) {
    std::ofstream(support() / "voice-splitter-models-t0.tar.gz") << "x";
    fs::create_directories(support() / ".unpack-t0/x");
    std::ofstream(support() / "notes.txt") << "x";
    VoiceSplitter::cleanUpAtLaunch(support());
    // "models-t1" comes from the fixture's constructor, and "notes.txt" shows that files with
    // unrelated names stay. ElementsAre checks the order of the names as well.
    EXPECT_THAT(*platform::Files::list(support()), ElementsAre("models-t1", "notes.txt"));
}

} // namespace
} // namespace marlet
