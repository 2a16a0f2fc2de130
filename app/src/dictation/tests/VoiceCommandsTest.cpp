#include "dictation/VoiceCommands.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/resource.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using CommandResult = VoiceCommandResult;

TEST(VoiceCommandsParseTest, OneBindingPerLineTheFirstOfAPhraseLongestFirst) {
    EXPECT_THAT(
        VoiceCommands::parse("note = cat >> ~/n.txt\n  # x = y\nbad line\nNote = other\n = empty\nempty =\n"
                             "\tOpen App\t= open -a \"$MARLET_TRANSCRIPT\" = x\nopen = open ."),
        ElementsAre(VoiceCommand{"open app", "open -a \"$MARLET_TRANSCRIPT\" = x"},
                    VoiceCommand{"note", "cat >> ~/n.txt"}, VoiceCommand{"open", "open ."}));
    EXPECT_TRUE(VoiceCommands::parse("").empty());
    EXPECT_TRUE(VoiceCommands::parse(VoiceCommands::example).empty());
}

TEST(VoiceCommandsMatchTest, APhraseMatchesOnlyWhenASeparatorAndAnArgumentFollow) {
    const auto commands = VoiceCommands::parse("open = o\nopen app = oa\nnote = n\nзаметка = z");
    struct Case {
        std::string text;
        std::optional<std::string> phrase, argument;
    };
    for (const auto& c : std::vector<Case>{
             {"Open app Safari.", "open app", "Safari"},
             {"open app", std::nullopt, std::nullopt},
             {"  open app  ", std::nullopt, std::nullopt},
             {"open apple", "open", "apple"},
             {"notes about x", std::nullopt, std::nullopt},
             {"note: buy milk.", "note", "buy milk"},
             {"note -\tbuy\n", "note", "buy"},
             {"note\nbuy", "note", "buy"},
             {"note , : . -", std::nullopt, std::nullopt},
             {"note!", std::nullopt, std::nullopt},
             {"Заметка купить молоко", "заметка", "купить молоко"},
             {"", std::nullopt, std::nullopt},
             {"something else", std::nullopt, std::nullopt},
         }) {
        const auto match = VoiceCommands::match(c.text, commands);
        EXPECT_EQ(match ? std::optional(match->command.name) : std::nullopt, c.phrase) << c.text;
        EXPECT_EQ(match ? std::optional(match->argument) : std::nullopt, c.argument) << c.text;
    }
}

// Runs on the manual clock: a command's time-out and grace fall due only as the test moves time.
class VoiceCommandsRunTest : public testing::AppTest {
protected:
    const std::filesystem::path record = temporary() / "record.json";

    // The standard shell stands in for the person's login shell: every system has it. The system the
    // test plays lists it, and the shells a test adds, as its login shells.
    VoiceCommandsRunTest() {
        platform::Environment::current().set("MARLET_RECORDER_FILE", record.string());
        platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "system").string());
        platform::Environment::current().set("SHELL", "/bin/sh");
        listShells({"/bin/sh"});
    }

    void listShells(const std::vector<std::string>& shells) {
        std::filesystem::create_directories(home() / "system/etc");
        std::ofstream list(home() / "system/etc/shells");
        for (const auto& shell : shells) {
            list << shell << "\n";
        }
    }
    // A program of the test's own in the person's bin folder, standing in for a shell.
    std::string program(const std::string& name, const std::string& body,
                        std::filesystem::perms perms = std::filesystem::perms::owner_all) {
        const auto path = home() / "bin" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, perms);
        return path.string();
    }

    struct Finished {
        CommandResult result;
        double seconds = -1; // on the manual clock, from the start of the run
    };

    // Starts the run, moves the clock by `jump` once the command waits (and, when `ready` is given,
    // once the command has made that file), then by 10 ms at each turn of the main loop until the
    // result arrives.
    Finished runCommand(const std::string& command, const std::string& argument, double jump = 0,
                        const std::optional<std::filesystem::path>& ready = std::nullopt) {
        const double start = clock.uptime();
        std::optional<Finished> finished;
        VoiceCommands::run(command, argument, [&](CommandResult result) {
            finished = Finished{std::move(result), clock.uptime() - start};
        });
        clock.runUntilIdle();
        if (ready) {
            EXPECT_TRUE(testing::runMainUntil([&] { return std::filesystem::exists(*ready); }));
        }
        if (jump > 0) {
            clock.advance(jump);
        }
        EXPECT_TRUE(testing::advanceClockUntil(clock, [&] { return finished.has_value(); }, {0.01, 600}));
        return finished.value_or(Finished{CommandResult::failed("no result"), -1});
    }

    platform::Json recorded() const {
        return platform::parseJson(testing::readBack(record).value_or("")).value_or(platform::Json());
    }
};

TEST_F(VoiceCommandsRunTest, TheArgumentReachesTheCommandOnlyAsItsTwoVariables) {
    const std::string argument = "$(touch pwned) `touch pwned2`; rm x | cat 'a' \"b\" *\nnext line";
    platform::Environment::current().set("MARLET_RECORDER_REPLY", "  typed reply \n");
    platform::Environment::current().set("MARLET_TRANSCRIPT", "stale");
    const auto finished =
        runCommand("cd '" + temporary().string() + "' && '" MARLET_RECORDER_PATH "' --tag x", argument);
    EXPECT_EQ(finished.result, CommandResult::output("typed reply"));
    const auto seen = recorded();
    EXPECT_EQ(seen.value("arguments", platform::Json()), platform::Json::array({"--tag", "x"}));
    EXPECT_EQ(seen.value("MARLET_TRANSCRIPT", ""), argument);
    EXPECT_EQ(seen.value("VELTANE_TRANSCRIPT", ""), argument);
    for (const char* name : {"pwned", "pwned2"}) {
        EXPECT_FALSE(std::filesystem::exists(temporary() / name)) << name;
    }
    EXPECT_TRUE(logLinesStarting("Custom dictation command").empty()) << "the run itself logs nothing";
}

// The command runs with "-lc" in the person's login shell where the system lists it as one, and in the
// standard shell where it does not: a program that is no shell (nologin, false, an interpreter, env)
// would take the command for something else and swallow it.
TEST_F(VoiceCommandsRunTest, TheCommandRunsInThePersonsLoginShellOnlyWhereTheSystemListsIt) {
    const std::string fish = program("fish", "printf '%s|' \"$0\" \"$@\"");
    struct Shell {
        std::string what;
        std::string path;
        bool listed;
        CommandResult expected;
    };
    const CommandResult standard = CommandResult::output("hi");
    const std::vector<Shell> shells = {
        {"listed", fish, true, CommandResult::output(fish + "|-lc|echo hi|")},
        {"unlisted", program("zsh", "printf '%s|' \"$0\" \"$@\""), false, standard},
        {"listed, missing", (home() / "bin/ksh").string(), true, standard},
        {"listed, not executable",
         program("mksh", "echo mksh", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write),
         true, standard},
        {"nologin", program("nologin", "echo 'This account is currently not available.'; exit 1"), false,
         standard},
        {"false", program("false", "exit 1"), false, standard},
        {"python3", program("python3", "echo \"unknown option $1\" >&2; exit 2"), false, standard},
        {"env", program("env", "echo \"env: invalid option -- '$1'\" >&2; exit 125"), false, standard},
        {"nologin, listed all the same", program("nologin2", "echo 'This account is currently not available.'; exit 1"),
         true, CommandResult::failed("exit code 1")},
    };
    std::vector<std::string> listed = {"/bin/sh"};
    for (const Shell& shell : shells) {
        if (shell.listed) {
            listed.push_back(shell.path);
        }
    }
    listShells(listed);
    for (const Shell& shell : shells) {
        platform::Environment::current().set("SHELL", shell.path);
        EXPECT_EQ(runCommand("echo hi", "x").result, shell.expected) << shell.what;
    }
}

TEST_F(VoiceCommandsRunTest, ExitStatusAndStandardErrorGiveTheFailureMessage) {
    struct Case {
        std::string command;
        CommandResult expected;
    };
    for (const auto& c : std::vector<Case>{
             {"exit 1", CommandResult::failed("exit code 1")},
             {"echo out; echo ' why \n' >&2; exit 3", CommandResult::failed("why")},
             {"printf '%0250d' 0 >&2; exit 2", CommandResult::failed(std::string(200, '0'))},
             {"true", CommandResult::silent()},
             {"printf ' \\n '", CommandResult::silent()},
             {"printf 'a\\377b'", CommandResult::output("a\uFFFDb")},
         }) {
        EXPECT_EQ(runCommand(c.command, "x").result, c.expected) << c.command;
    }
}

// A shell that finds nothing to run, or nothing it may execute, tells so by its status: the command
// never ran.
TEST_F(VoiceCommandsRunTest, ACommandTheShellCannotFindOrExecuteNeverRan) {
    const std::string unrunnable = program("notes.txt", "echo never", std::filesystem::perms::owner_read);
    struct Case {
        std::string command;
        bool ran;
    };
    for (const auto& c : std::vector<Case>{
             {"marlet-no-such-program-anywhere --x", false},
             {"'" + unrunnable + "'", false},
             {"'" + (home() / "bin").string() + "'", false},
             {"exit 3", true},
             {"echo why >&2; exit 1", true},
         }) {
        const auto result = runCommand(c.command, "x").result;
        EXPECT_EQ(result.kind, CommandResult::Kind::failed) << c.command;
        EXPECT_EQ(result.ran, c.ran) << c.command << ": " << result.text;
        EXPECT_FALSE(result.text.empty()) << c.command;
    }
}

TEST_F(VoiceCommandsRunTest, AShellThatCannotStartFailsAsNotLaunched) {
    // No descriptor left for the pipes: the launch itself fails, before any shell runs.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                      std::filesystem::directory_iterator{}));
    std::optional<CommandResult> result;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    VoiceCommands::run("'" MARLET_RECORDER_PATH "'", "x", [&](CommandResult r) { result = std::move(r); });
    const bool finished = testing::advanceClockUntil(clock, [&] { return result.has_value(); });
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(finished);
    EXPECT_EQ(result->kind, CommandResult::Kind::failed);
    EXPECT_TRUE(result->text.starts_with("did not launch: ")) << result->text;
    EXPECT_FALSE(result->ran);
    EXPECT_GT(result->text.size(), std::string_view("did not launch: ").size()) << "with the system's reason";
    EXPECT_FALSE(std::filesystem::exists(record)) << "no command ran";
}

TEST_F(VoiceCommandsRunTest, ACommandThatDoesNotEndIsStoppedWithinItsBounds) {
    const auto slow = runCommand("sleep 60", "x", 9.9);
    EXPECT_EQ(slow.result.kind, CommandResult::Kind::failed);
    EXPECT_GE(slow.seconds, 10.0);
    EXPECT_LT(slow.seconds, 11.0);

    const auto ready = temporary() / "trapped";
    const auto stubborn =
        runCommand("trap '' TERM; touch '" + ready.string() + "'; sleep 60; sleep 60", "x", 11.9, ready);
    EXPECT_EQ(stubborn.result.kind, CommandResult::Kind::failed);
    EXPECT_GE(stubborn.seconds, 12.0);
    EXPECT_LT(stubborn.seconds, 13.0);

    const auto pidFile = temporary() / "background.pid";
    const auto background = runCommand("sleep 60 & echo $! > '" + pidFile.string() + "'", "x");
    EXPECT_EQ(background.result, CommandResult::silent());
    EXPECT_GE(background.seconds, VoiceCommands::drainSeconds);
    EXPECT_LT(background.seconds, 1.0);
    pid_t left = 0;
    std::ifstream(pidFile) >> left;
    if (left > 0) {
        ::kill(left, SIGKILL);
    }
}

TEST_F(VoiceCommandsRunTest, OutputPastItsLimitStopsTheCommand) {
    for (const std::string command : {"head -c 1048577 /dev/zero | tr '\\0' a; sleep 60",
                                      "head -c 65537 /dev/zero | tr '\\0' a >&2; sleep 60"}) {
        const auto finished = runCommand(command, "x");
        EXPECT_EQ(finished.result, CommandResult::failed("output too large")) << command;
        EXPECT_LT(finished.seconds, 5.0) << command;
    }
    EXPECT_EQ(runCommand("head -c 1048576 /dev/zero | tr '\\0' a", "x").result.text.size(), 1048576u);
}

} // namespace
} // namespace marlet
