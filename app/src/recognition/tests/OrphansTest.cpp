/*
 * Checks how side processes left by a dead launch are found and removed, from plain text up to
 * real processes. The first tests feed fixed command lines and process tables to the recogniser,
 * the parser and the filter that picks abandoned rows. Others use real sockets, a fake kernel call
 * and small shell scripts run against a time bound. The sweep tests start real servers under
 * shells, kill the shells and let this process adopt what remains; they are built only when a
 * server path is defined. Where a call blocks until a program ends or its time is up, it runs on a
 * queue of its own while the test moves the clock.
 */
#include "recognition/Orphans.hpp"

#include "platform/foundation/Process.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet {
namespace {

using platform::Process;
using OrphansTest = testing::AppTest;

TEST_F(OrphansTest, SideProcessesAreKnownByTheirPlaceInAnAppFolder) {
    struct Case {
        std::string command;
        bool sidecar;
    };
    // Each accepted form stands beside near misses that differ in one point: another folder of the
    // bundle, another case of the name, another app, a longer program name. In the last row a
    // second matching path sits among the arguments, and the program at the front decides.
    for (const auto& c : std::vector<Case>{
             {"/Applications/Marlet.app/Contents/MacOS/whisper-server -m /x/ggml.bin --port 1", true},
             {"/opt/Marlet Local.app/Contents/MacOS/fixup-daemon --port 5", true},
             {"/Applications/Marlet.app/Contents/Helpers/fixup-daemon --port 5", false}, // not its place
             {"/home/p/marlet-dev/release/whisper-server --port 1", true},
             {"/home/p/MARLET/release/fixup-daemon /models", true},
             {"/Applications/marlet.app/Contents/MacOS/whisper-server", false}, // "Marlet" with a capital
             {"/Applications/Other.app/Contents/MacOS/whisper-server", false},
             {"/usr/bin/whisper-server -m x", false},
             {"/home/p/marlet/release/whisper-server-old", false},
             {"python3 /home/p/Marlet.app/Contents/MacOS/fixup-daemon", false},
             {"/usr/bin/python3 /home/p/Marlet/corrector/server_ct2.py --port 4", true},
             {"python3 -u /src/marlet-main/corrector/server.py", true},
             {"python3 /home/p/Other/corrector/server_ct2.py", false},
             {"/home/p/Marlet/corrector/server.py --port 4", false}, // the script must not be the program
             {"/x/Marlet.app/Contents/MacOS/whisper-server -m /y/Marlet.app/Contents/MacOS/fixup-daemon",
              true}}) {
        EXPECT_EQ(Orphans::isSidecar(c.command), c.sidecar) << c.command;
    }
    // A space inside the folder name does not end the program's path; the cut comes after the
    // program's own name.
    EXPECT_EQ(Orphans::executablePart("/a b/Marlet.app/Contents/MacOS/fixup-daemon --port 5 /m"),
              "/a b/Marlet.app/Contents/MacOS/fixup-daemon");
    // An argument that itself begins with a slash is not taken as more of the path.
    EXPECT_EQ(Orphans::executablePart("/x/fixup-daemon /models -v"), "/x/fixup-daemon");
}

TEST_F(OrphansTest, AbandonedAreSideProcessesAdoptedByTheSystem) {
    // Only 10 and 13 qualify by parent and place: 11 still has a parent, 50; 12 and 14 lie in the
    // wrong folder; and the last row is process 1 itself.
    auto rows = Orphans::parse("10 1 100 /A/Marlet.app/Contents/MacOS/whisper-server\n"
                               "11 50 100 /A/Marlet.app/Contents/MacOS/whisper-server\n"
                               "12 1 100 /usr/bin/whisper-server\n"
                               "13 1 100 /A/Marlet.app/Contents/MacOS/fixup-daemon --port 2\n"
                               "14 1 100 /A/Marlet.app/Contents/Helpers/whisper-server\n"
                               "1 1 100 /A/Marlet.app/Contents/MacOS/whisper-server\n");
    // The second argument is a pid to leave out. With 13 the row of that number is spared; with
    // 99, which is not in the table, it is reported as well.
    EXPECT_THAT(Orphans::abandoned(rows, 13), ::testing::ElementsAre(10));
    EXPECT_THAT(Orphans::abandoned(rows, 99), ::testing::ElementsAre(10, 13));
}

TEST_F(OrphansTest, ParsesTheTableAsPsPrintsIt) {
    // Runs of spaces separate the numbers, but the command is kept as printed, with both spaces
    // before the x. The other lines are dropped: an empty one, one whose pid is not a number and
    // one without a command.
    auto rows = Orphans::parse("  812     1 1234567 /A b/Marlet.app/Contents/MacOS/whisper-server -m  x\n"
                               "\n"
                               "x 1 2 y\n"
                               "13 1 2\n");
    EXPECT_THAT(rows, ::testing::ElementsAre(Orphans::ProcRow{
                          812, 1, 1234567, "/A b/Marlet.app/Contents/MacOS/whisper-server -m  x"}));
}

TEST_F(OrphansTest, TheGrowingBufferRetriesTwiceAndMarksWhatStillDoesNotFit) {
    struct Case {
        long needed;    // what the first call announces
        long available; // entries the kernel would list
        std::optional<std::size_t> entries;
        bool truncated;
        int calls;
    };
    // Capacity by example: 40 bytes announced are 10 entries, and 1 slack makes 11. With 10 listed
    // there is room to spare and the second call is the last. A full buffer may hide more, so it
    // doubles to 22 and then to 44: 30 entries fit at the fourth call, while 100 leave 44 and the
    // mark. An announced size of 0 gives no result, and 2^31, one above the largest 32-bit int,
    // gives none and sets the mark; neither makes a second call.
    for (const auto& c : std::vector<Case>{{40, 10, 10, false, 2},
                                           {40, 11, 11, false, 3}, // 10 + 1 slack fills the first buffer
                                           {40, 30, 30, false, 4},
                                           {40, 100, 44, true, 4},
                                           {0, 5, std::nullopt, false, 1},
                                           {1L << 31, 5, std::nullopt, true, 1}}) {
        bool truncated = false;
        int calls = 0;
        auto result = Orphans::queryGrowingBuffer<std::int32_t>(
            -1, 1, truncated, [&](std::int32_t* buffer, long bytes) -> long {
                ++calls;
                // A null buffer asks for the size needed. It counts as a call too, so the expected
                // number of calls is one more than the number of buffers tried.
                if (!buffer) {
                    return c.needed;
                }
                // Lists what fits and says nothing of the rest, so a completely filled buffer is
                // the one hint that entries may be missing. Sizes are in bytes, four to an entry.
                long count = std::min<long>(c.available, bytes / 4);
                std::fill(buffer, buffer + count, 7);
                return count * 4;
            });
        // Compares the number of entries when there is a result, and otherwise expects none; an
        // empty list would not pass for a missing one.
        EXPECT_EQ(result ? std::optional(result->size()) : std::nullopt, c.entries) << c.available;
        EXPECT_EQ(truncated, c.truncated) << c.available;
        EXPECT_EQ(calls, c.calls) << c.available;
    }
}

// A socket of this process listening on 127.0.0.1 or ::1 at `port` (0: any); its port.
int listenOn(int family, int& fd, int port = 0) {
    // The descriptor is handed to the caller, who has to close it.
    fd = ::socket(family, SOCK_STREAM, 0);
    // Large enough and suitably aligned for the addresses of both families, so one buffer serves
    // bind and getsockname.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto* address = reinterpret_cast<sockaddr_in*>(&storage);
        address->sin_family = AF_INET;
        address->sin_port = htons(static_cast<std::uint16_t>(port));
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(sockaddr_in);
    } else {
        auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
        address->sin6_family = AF_INET6;
        address->sin6_port = htons(static_cast<std::uint16_t>(port));
        address->sin6_addr = in6addr_loopback;
        length = sizeof(sockaddr_in6);
    }
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // int does not allow.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&storage), length), 0);
    EXPECT_EQ(::listen(fd, 1), 0);
    // With port 0 the kernel picks the port at bind, so the real number has to be read back. It
    // comes in network byte order, hence the ntohs.
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length), 0);
    return ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&storage)->sin_port
                                   : reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
}

TEST_F(OrphansTest, ListenersOfAPortAreFoundForIPv4AndIPv6AndReported) {
    auto free = Orphans::freeLoopbackPort();
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0);
    // The port is given as a number and nobody listens on it after the call, so a server can take
    // it.
    EXPECT_TRUE(Orphans::listenersOnPort(*free).pids.empty());

    for (int family : {AF_INET, AF_INET6}) {
        int fd = -1;
        int port = listenOn(family, fd);
        EXPECT_THAT(Orphans::listenersOnPort(port).pids, ::testing::ElementsAre(::getpid())) << family;
        // The second argument is the pid that counts as ours. The listener is this process, so the
        // first call has nothing to report; with 0 the same listener counts as a stranger and is
        // logged.
        Orphans::reportListener(port, ::getpid());
        EXPECT_TRUE(logLinesStarting("port " + std::to_string(port)).empty());
        Orphans::reportListener(port, 0);
        // The pid, the path and the duration differ from run to run, so the line is matched by its
        // form.
        EXPECT_THAT(logLinesStarting("port " + std::to_string(port)),
                    ::testing::ElementsAre(::testing::MatchesRegex(
                        "port [0-9]+ is held by pid [0-9]+ /.+ - not ours, left alone \\(kernel query "
                        "[0-9]+\\.[0-9] ms\\)")));
        ::close(fd);
    }
    EXPECT_EQ(Orphans::processPath(::getpid()), std::filesystem::read_symlink("/proc/self/exe").string());
}

#ifdef WHISPER_SERVER_PATH
// Side processes as a launch that died leaves them: this test process adopts orphans as child
// subreaper, so it plays the parent they are re-parented to.
class OrphanSweepTest : public OrphansTest {
protected:
    // As subreaper this process, and not process 1, becomes the parent of orphaned descendants.
    // That is why the sweep below is given the pid of the test as the parent to look for.
    OrphanSweepTest() {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // The servers wait before they listen: a port taken meanwhile by another program on a busy
        // machine would end one by itself, as if the sweep had killed it. The other user's server
        // becomes that user once it has loaded, so it needs no way through this machine's folders.
        std::ofstream(holdScript) << R"({"listenDelayMs": 600000})";
        std::ofstream(otherUsersScript) << R"({"listenDelayMs": 600000, "userId": 65534})";
    }
    // The setting belongs to the whole process and would otherwise have later tests adopt orphans
    // too.
    ~OrphanSweepTest() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // `program` started in the background by a shell, which then stays (`parentStays`) or is killed.
    pid_t leaveBehind(const std::string& program, bool parentStays) {
        // The command is pasted into the shell line without quotes. This lets a caller put an
        // assignment or `exec -a` in front of the program, but its paths must not contain spaces.
        Process::Options options;
        options.executable = "/bin/bash";
        // $! is the pid of the background program. The closing wait keeps the shell alive as its
        // parent until someone kills the shell or the program ends.
        options.arguments = {"-c", program + " & echo $! > " + (home() / "child.pid").string() + "; wait"};
        options.environment = {{"MARLET_WHISPER_STANDIN_SCRIPT", holdScript.string()}};
        auto launched = Process::launch(options);
        EXPECT_TRUE(launched);
        shells.push_back(launched->process);
        std::optional<pid_t> pid;
        EXPECT_TRUE(testing::runMainUntil([&] {
            std::ifstream in(home() / "child.pid");
            pid_t value = 0;
            // The shell creates the file before it writes the number, so a read can find it empty;
            // that counts as not yet, and the next turn tries again.
            return in >> value && (pid = value, true);
        }));
        // The next call waits for a file of the same name and would otherwise take this pid for
        // its own.
        std::filesystem::remove(home() / "child.pid");
        if (!parentStays) {
            // The shell alone dies, as the app would: a kill of its group would take the child too.
            ::kill(launched->process->processIdentifier(), SIGKILL);
            // Once the shell's end has been seen, the kernel has passed its child on, so the
            // caller gets a pid that already has its new parent.
            launched->process->waitUntilExit();
        }
        children.push_back(pid.value_or(0));
        return pid.value_or(0);
    }

    // The real user of a process, as the system's table of it says.
    static std::optional<uid_t> userOf(pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            // The line holds several ids after a tab, the real one first. For "Uid:", tab, "1000",
            // tab, "1000", stoul skips the tab and stops at the next one, giving 1000. A process
            // that is gone has no such file, and the result is empty.
            if (line.starts_with("Uid:")) {
                return static_cast<uid_t>(std::stoul(line.substr(4)));
            }
        }
        return std::nullopt;
    }

    // For a child, also an adopted one, waitpid gives 0 while it runs. It fails for a process
    // whose shell still lives, so signal 0 asks about that one. A child that has ended is reaped
    // here, and its exit status can then not be read again: do not call this on a process whose
    // status is still wanted.
    static bool alive(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == 0 || (::kill(pid, 0) == 0 && errno != ESRCH);
    }

    // Ending a program whose shell stayed also lets that shell go, since its wait then returns.
    // The programs go before the base class tears down, as their scripts lie in its home folder.
    void TearDown() override {
        for (pid_t pid : children) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        OrphansTest::TearDown();
    }

    // Both paths are set before the constructor's body runs, which already writes to them,
    // although they are declared further down.
    const std::filesystem::path holdScript = home() / "hold-before-listening.json";
    const std::filesystem::path otherUsersScript = home() / "hold-as-another-user.json";
    const std::string model = std::string(MARLET_TONE_MODELS_DIR) + "/whisper-models/ggml-tiny.bin";
    // Asks for a free port at each call, so the servers of one test do not compete for the same
    // one.
    std::string server() const {
        return std::string(WHISPER_SERVER_PATH) + " -m " + model + " -l auto --host 127.0.0.1 --port " +
               std::to_string(Orphans::freeLoopbackPort().value_or(0)) + " -t 4";
    }
    std::vector<std::shared_ptr<Process>> shells;
    std::vector<pid_t> children;
};

TEST_F(OrphanSweepTest, KillsOnlyThisUsersRealSideProgramsAdoptedByTheExpectedParent) {
    // Four processes that differ in one respect each; the first alone meets every condition of the
    // sweep.
    pid_t orphan = leaveBehind(server(), false);
    pid_t otherUser =
        leaveBehind("MARLET_WHISPER_STANDIN_SCRIPT=" + otherUsersScript.string() + " " + server(), false);
    // Runs sleep under the server's path as its first argument. The command line looks right while
    // the program behind it is another, so a check of the command line alone would kill it.
    pid_t spoofed = leaveBehind("exec -a " + std::string(WHISPER_SERVER_PATH) + " sleep 60", false);
    pid_t withParent = leaveBehind(server(), true);
    // Checked before the pids are used further: a start that failed gives 0 here.
    for (pid_t pid : {orphan, otherUser, spoofed, withParent}) {
        ASSERT_GT(pid, 1);
    }
    // The other user's server has loaded and become that user before the sweep looks.
    testing::runMainUntil([&] { return userOf(otherUser) == 65534u || !alive(otherUser); });
    ASSERT_EQ(userOf(otherUser), 65534u) << "the other user's server ended before it became that user";
    // If one of these had ended earlier, the checks after the sweep would credit or blame the
    // sweep for it.
    for (pid_t pid : {orphan, otherUser, spoofed, withParent}) {
        ASSERT_TRUE(alive(pid)) << pid << " ended before the sweep";
    }
    // A row that still names the old parent of a process that has a live one is not acted on.
    EXPECT_FALSE(Orphans::killAbandoned({withParent, ::getpid(), 0, server()}));

    // The parent passed here is this process, which has adopted the orphans; in the table test
    // above that part was played by process 1.
    Orphans::sweep(::getpid());

    // One line for the whole sweep, with a count and the pid of the single process removed.
    EXPECT_THAT(logLinesStarting("orphan sweep:"),
                ::testing::ElementsAre("orphan sweep: removed 1 abandoned sidecars (pid " +
                                       std::to_string(orphan) +
                                       ") — left over from launches that died by signal"));
    int status = 0;
    // The orphan is a child by adoption, so its status can be collected here. The call blocks
    // until the kill has taken effect, and the signal proves that the server did not simply exit.
    ASSERT_EQ(::waitpid(orphan, &status, 0), orphan);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (pid_t pid : {otherUser, spoofed, withParent}) {
        EXPECT_TRUE(alive(pid)) << pid;
    }
}
#endif

// A program's output counts only once it has exited by itself, within the bound of the clock.
TEST_F(OrphansTest, AProgramGivesItsOutputOnlyWhenItExitsInTime) {
    struct Case {
        std::string script;
        std::optional<std::string> output;
    };
    // A non-zero exit code does not void the output, but an end by signal does. The third script
    // prints the single byte 255, which cannot occur in UTF-8 text, and yields nothing either.
    for (const auto& c : std::vector<Case>{{"echo '1 1 1 x'; exit 3", "1 1 1 x\n"},
                                           {"echo '1 1 1 x'; kill -KILL $$", std::nullopt},
                                           {"printf '\\377'", std::nullopt}}) {
        int timeouts = 0;
        auto output = Orphans::runProcess("/bin/sh", {"-c", c.script}, 5, [&](auto) { ++timeouts; });
        EXPECT_EQ(output, c.output) << c.script;
        EXPECT_EQ(timeouts, 0) << c.script;
    }
    // One line for three runs: the exit with code 3 and the unreadable output leave no word in the
    // log.
    EXPECT_THAT(logLinesStarting("health: "),
                ::testing::ElementsAre("health: /bin/sh ended by signal 9 - its output is not used"));
}

TEST_F(OrphansTest, AProgramThatHasNotExitedByTheBoundIsTerminatedAndGivesNothing) {
    // Its output ends and it lives on, or its output stays open with it.
    for (const std::string script : {"exec >&-; exec sleep 60", "echo '1 1 1 x'; exec sleep 60"}) {
        // The call blocks its thread until the program ends or the clock reaches the bound. The
        // test thread has to stay free to move that clock.
        platform::DispatchQueue queue("com.marlet.test.orphans-run");
        // The outer optional tells whether the call has returned, the inner one whether it brought
        // output.
        std::optional<std::optional<std::string>> output;
        std::shared_ptr<Process> late;
        queue.async([&] {
            output = Orphans::runProcess("/bin/sh", {"-c", script}, 5, [&](auto process) { late = process; });
        });
        clock.advance(4.9);
        EXPECT_FALSE(output.has_value()) << script;
        // 4.9 s + 0.1 s reach the bound of 5 s: the call is still waiting before this step and has
        // returned after it.
        clock.advance(0.1);
        ASSERT_TRUE(output.has_value()) << script;
        EXPECT_EQ(*output, std::nullopt) << script;
        ASSERT_TRUE(late) << script;
        // The bound is kept on the test's clock, but the program dies in real time, so its end is
        // waited for separately.
        const bool ended = testing::runMainUntil([&] { return !late->isRunning(); }, 10);
        if (!ended) {
            late->terminate(); // leaves no program behind when the bound did not end it
        }
        ASSERT_TRUE(ended) << script;
        // Each script ends in exec, so sleep has taken over the shell's pid. The SIGTERM reaches
        // it directly and leaves no child behind.
        EXPECT_EQ(late->waitUntilExit(),
                  (Process::Termination{Process::Termination::Reason::uncaughtSignal, SIGTERM}));
    }
}

TEST_F(OrphansTest, WhileAHungRunLivesNoNewRunStarts) {
    // A program that lives on after it is told to end, as a `ps` stuck in the kernel does; it tells
    // its pid once it ignores the termination.
    const std::string ready = (temporary() / "ready").string();
    // An ignored signal stays ignored across exec, so the sleep does not react to TERM, and it
    // keeps the pid written by $$. The pid goes to a second name first and is then renamed, so a
    // reader who sees the file finds the whole number in it.
    const std::vector<std::string> hangs{"-c", "trap '' TERM; echo $$ > '" + ready + ".new'; mv '" + ready +
                                                   ".new' '" + ready + "'; exec sleep 60"};
    // A call that returned with nothing. A bare nullopt would mean instead that the call has not
    // returned yet.
    const std::optional<std::optional<std::string>> none{std::in_place};
    platform::DispatchQueue queue("com.marlet.test.orphans-hung");
    std::optional<std::optional<std::string>> first, second;
    queue.async([&] { first = Orphans::runUnlessHung("/bin/sh", hangs, 5); });
    // The clock must not move before this: a TERM that came ahead of the trap would end the
    // program, and nothing would hang.
    ASSERT_TRUE(testing::runMainUntil([&] { return std::filesystem::exists(ready); }));
    pid_t hung = 0;
    std::ifstream(ready) >> hung;
    clock.advance(5);
    EXPECT_EQ(first, none);

    queue.async([&] { second = Orphans::runUnlessHung("/bin/sh", {"-c", "echo '1 1 1 x'"}, 5); });
    clock.runUntilIdle();
    // Copied before the clock moves, because a run that had started and timed out would give none
    // as well. Only the moment of the answer tells a refusal from a time-out.
    const auto atOnce = second;
    clock.advance(5); // a run that did start waits out its bound
    ::kill(hung, SIGKILL);
    EXPECT_EQ(atOnce, none) << "none at once, nothing started";
    // The refused second run adds no line of its own.
    EXPECT_THAT(
        logLinesStarting("health: "),
        ::testing::ElementsAre("health: /bin/sh did not answer in 5 s - leaving it behind and starting "
                               "no new one while it lives"));
}

TEST_F(OrphansTest, TheProcessTableListsThisProcess) {
    auto table = Orphans::processTable(5);
    ASSERT_TRUE(table);
    auto rows = Orphans::parse(*table);
    // Real output instead of fixed text: this is where a mismatch between what the system prints
    // and what the parser expects would show.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.pid == ::getpid(); }));
}

} // namespace
} // namespace marlet
