/*
 * Runs real child processes, mostly short shell scripts, to check how they are launched, fed,
 * read, waited for, signalled and collected. The helpers build the options and launch; a test then
 * talks to the child through the pipes in the launched result and learns its end from the process
 * handle. Scripts print a word or wait for a line, so that a test knows how far the child has come
 * before it acts. Grace periods and time limits go by a test clock that is advanced by hand. The
 * teardown tests make a platform of their own, to see what becomes of its children when it goes.
 */
#include "platform/foundation/Process.hpp"

#include "platform/foundation/LineReader.hpp"
#include "platform/foundation/PipeCapture.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AwaitedAnswers.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet::platform {
namespace {

using Termination = Process::Termination;
using Reason = Termination::Reason;

// With `sh -c`, the word after the script becomes $0. The literal "sh" fills that place, so the
// caller's arguments start at $1. Only standard output is set here; a test that needs another
// stream sets it on the returned options.
Process::Options shellOptions(const std::string& script, std::vector<std::string> arguments = {}) {
    Process::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", script, "sh"};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.standardOutput = Process::Stdio::pipe();
    return options;
}

class ProcessTest : public testing::PlatformTest {
protected:
    // /bin/sh running `script` with its output in a pipe.
    static Process::Launched sh(const std::string& script, std::vector<std::string> arguments = {}) {
        return launch(shellOptions(script, std::move(arguments)));
    }
    static Process::Launched launch(const Process::Options& options) {
        auto launched = Process::launch(options);
        // The streamed message is evaluated only when the check fails, so no error is asked for
        // after a successful launch.
        EXPECT_TRUE(launched.has_value()) << launched.error().message();
        return std::move(*launched);
    }
    // A shell that waits for a line on its standard input first.
    static Process::Launched waitingSh(const std::string& script) {
        // `read` returns at a newline and also at the end of the input, so a test lets the shell
        // go on either by writing a line or by closing its end of the pipe. Until then the child
        // cannot end by itself.
        auto options = shellOptions("read line; " + script);
        options.standardInput = Process::Stdio::pipe();
        return launch(options);
    }

    // The result of next() has two layers: the outer one is empty when the read failed, the inner
    // one when the output has ended. Both become the same marker, so either shows up as a plain
    // mismatch in the calling test.
    static std::string readLine(LineReader& reader) {
        auto line = reader.next();
        return line && *line ? **line : "<no line>";
    }
};

TEST_F(ProcessTest, ChildGetsItsArgumentsExactEnvironmentAndFolder) {
    Process::Options options;
    options.executable = "/usr/bin/env";
    options.environment = {{"ALPHA", "1"}, {"BETA", "two words"}};
    options.standardOutput = Process::Stdio::pipe();
    auto env = launch(options);
    // The comparison is with the whole output, so a single variable inherited from the test
    // process would fail it.
    EXPECT_EQ(env.output.readToEnd(), "ALPHA=1\nBETA=two words\n");
    EXPECT_EQ(env.process->waitUntilExit(), (Termination{Reason::exit, 0}));

    // printf repeats its format for each argument, so the bars show where one ends. The three
    // arguments print as "a b|", "|" and "c|": the blank splits nothing and the empty argument is
    // not lost.
    options = shellOptions("pwd; printf '%s|' \"$@\"", {"a b", "", "c"});
    options.workingDirectory = "/usr";
    auto shell = launch(options);
    EXPECT_EQ(shell.output.readToEnd(), "/usr\na b||c|");
    EXPECT_EQ(shell.process->waitUntilExit(), (Termination{Reason::exit, 0}));
}

TEST_F(ProcessTest, ExitStatusIsToldApartFromAnUncaughtSignal) {
    // `$$` is the shell's own pid, so the last three scripts end by a signal they send to
    // themselves. The status holds an exit code in one case and a signal number in the other;
    // `exit 9` and a death by SIGKILL, which is signal 9, would differ in the reason alone.
    const std::pair<std::string, Termination> cases[] = {
        {"exit 0", {Reason::exit, 0}},
        {"exit 3", {Reason::exit, 3}},
        {"kill -TERM $$", {Reason::uncaughtSignal, SIGTERM}},
        {"kill -KILL $$", {Reason::uncaughtSignal, SIGKILL}},
        {"kill -SEGV $$", {Reason::uncaughtSignal, SIGSEGV}},
    };
    for (const auto& [script, expected] : cases) {
        auto launched = sh(script);
        EXPECT_EQ(launched.process->waitUntilExit(), expected) << script;
        EXPECT_FALSE(launched.process->isRunning());
        // The end is kept, so it can be read again after the wait.
        EXPECT_EQ(launched.process->termination(), expected);
    }
}

// The grandchild holds the output pipe too, so the end of the output means it died as well.
TEST_F(ProcessTest, TerminateReachesEverythingTheChildStarted) {
    // The word is printed after the background sleep was started, so once it has been read there
    // is a grandchild for terminate() to reach. `wait` keeps the shell from ending before that.
    auto launched = sh("sleep 100 & echo started; wait");
    LineReader reader(std::move(launched.output), 100);
    ASSERT_EQ(readLine(reader), "started");
    EXPECT_TRUE(launched.process->isRunning());
    launched.process->terminate();
    EXPECT_EQ(reader.next().value(), std::nullopt);
    EXPECT_EQ(launched.process->waitUntilExit(), (Termination{Reason::uncaughtSignal, SIGTERM}));
}

TEST_F(ProcessTest, GraceOnTheClockThenTheGroupIsKilled) {
    // The trap lets the shell survive SIGTERM, and the loop starts another sleep whenever one
    // ends, so the script never finishes by itself. "ready" comes after the trap is set; a signal
    // sent before that would end the shell at once and the grace period would not be tested.
    auto launched = sh("trap 'echo term' TERM; echo ready; while :; do sleep 100 & wait; done");
    LineReader reader(std::move(launched.output), 100);
    ASSERT_EQ(readLine(reader), "ready");
    launched.process->terminate(2.0);
    // Reading this word proves that the first signal arrived and was handled before the clock
    // moves.
    ASSERT_EQ(readLine(reader), "term");
    // After 1.9 of the 2.0 seconds the shell must still run. The further 0.1 just reaches the
    // limit, and that is enough for the kill.
    clock.advance(1.9);
    EXPECT_TRUE(launched.process->isRunning());
    clock.advance(0.1);
    EXPECT_EQ(launched.process->waitUntilExit(), (Termination{Reason::uncaughtSignal, SIGKILL}));
    EXPECT_EQ(reader.next().value(), std::nullopt) << "the sleeping grandchild is gone too";
}

TEST_F(ProcessTest, TerminationHandlerRunsOnItsQueueOnceAndNotAfterItWasCleared) {
    std::vector<std::string> calls;
    // Each handler has its own copy of the name but shares `calls` by reference. They run on the
    // main thread, where the test reads the vector too, so it needs no lock.
    auto record = [&](const std::string& name) {
        return [&calls, name](Process& process, Termination termination) {
            EXPECT_TRUE(Thread::isMainThread());
            EXPECT_FALSE(process.isRunning());
            calls.push_back(name + ":" + std::to_string(termination.status));
        };
    };

    auto exits = sh("exit 7");
    exits.process->setTerminationHandler(DispatchQueue::main(), record("first"));
    // The test itself occupies the main thread, so a block posted to the main queue gets its turn
    // while this call waits.
    ASSERT_TRUE(testing::runMainUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"first:7"});

    // Cleared before the end: never posted. Set after the end: posted at once. The main queue runs
    // blocks in order, so a posted cleared handler would show up before the later one.
    auto waits = waitingSh("exit 4");
    waits.process->setTerminationHandler(DispatchQueue::main(), record("cleared"));
    waits.process->clearTerminationHandler();
    // The end of the input releases `read`, and the script goes on to its exit.
    waits.input.close();
    waits.process->waitUntilExit();
    waits.process->setTerminationHandler(DispatchQueue::main(), record("late"));
    ASSERT_TRUE(testing::runMainUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:7", "late:4"}));
}

TEST_F(ProcessTest, TimedWaitRunsOnTheActiveClock) {
    auto launched = waitingSh("exit 0");
    DispatchQueue queue("com.marlet.test.process-wait");
    // The outer layer is empty while the wait still goes on; the inner one is empty when the wait
    // reached its limit without an exit. At 4.9 seconds the outer must be empty, at 5.0 the inner.
    std::optional<std::optional<Termination>> result;
    queue.async([&] { result = launched.process->waitUntilExit(5.0); });
    clock.advance(4.9);
    EXPECT_FALSE(result.has_value());
    clock.advance(0.1);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    // The limit ended the wait and not the child, which still reads its input. A second wait can
    // therefore learn the real end.
    launched.input.close();
    EXPECT_EQ(launched.process->waitUntilExit(), (Termination{Reason::exit, 0}));
}

// Waiting for a child's exit or for all it writes, its output alone or with its errors, is awaiting
// an answer from outside, in whose wait a test's clock runs in real time; each wait ends with what it
// waited for.
TEST_F(ProcessTest, WaitsForAChildsExitOrWholeOutputAreAwaitedAnswers) {
    auto launched = waitingSh("echo said");
    // The pid and the descriptor number are noted before the waits begin, because the descriptions
    // expected below contain them.
    const std::string pid = std::to_string(launched.process->processIdentifier());
    const std::string fd = std::to_string(launched.output.fd());
    auto options = shellOptions("read line; echo said; echo warned >&2");
    options.standardInput = Process::Stdio::pipe();
    options.standardError = Process::Stdio::pipe();
    auto captured = launch(options);
    // Each of the three calls blocks until its child has answered, so each gets a queue of its own
    // and all can be open at the same time.
    DispatchQueue waiter("com.marlet.test.process-exit");
    DispatchQueue reader("com.marlet.test.process-output");
    DispatchQueue capturer("com.marlet.test.process-capture");
    std::optional<std::optional<Termination>> exit;
    std::optional<std::string> output;
    PipeCapture capture;
    std::optional<PipeCapture::Captured> both;
    // Each answer is handed to the main thread, which reads them.
    auto answer = [](auto& into, auto value) {
        // `into` refers to a local of the test, so the test must not return before the three
        // answers have arrived. As the main thread does both the writing and the reading, the
        // locals need no lock.
        DispatchQueue::main().async([&into, value] { into = value; });
    };
    waiter.async([&] { answer(exit, launched.process->waitUntilExit(5.0)); });
    reader.async([&] { answer(output, launched.output.readToEnd().value_or("<failed>")); });
    capturer.async([&] {
        answer(both, capture.read(std::move(captured.output), std::move(captured.error), {64, 64}));
    });
    clock.runUntilIdle(); // each waits in the system
    // The waits begin on different threads in no fixed order, so the match ignores the order.
    EXPECT_THAT(testing::awaitedAnswers(),
                ::testing::UnorderedElementsAre(std::pair{"the exit of child process " + pid, false},
                                                std::pair{"the whole output behind descriptor " + fd, false},
                                                std::pair{std::string("the output of a child"), false}));
    // Both scripts stop at `read line` and have printed nothing so far, which is why the three
    // waits were still open above. The written line releases them.
    for (auto* input : {&launched.input, &captured.input}) {
        (void)input->write("go\n");
        input->close();
    }
    // The answers alone are not enough: the list of awaited answers must have emptied too, so that
    // no wait stays listed after its end.
    ASSERT_TRUE(testing::runMainUntil([&] {
        return output.has_value() && exit.has_value() && both.has_value() &&
               testing::awaitedAnswers().empty();
    }));
    EXPECT_EQ(*exit, (Termination{Reason::exit, 0}));
    EXPECT_EQ(output, "said\n");
    EXPECT_EQ(both->output, "said\n");
    EXPECT_EQ(both->error, "warned\n");
    EXPECT_EQ(captured.process->waitUntilExit(), (Termination{Reason::exit, 0}));
}

TEST_F(ProcessTest, WritingToAChildThatIsGoneFailsWithoutKillingUs) {
    auto options = shellOptions("exit 0");
    options.standardInput = Process::Stdio::pipe();
    auto launched = launch(options);
    launched.process->waitUntilExit();
    // With the child gone the pipe has no reader, so the write fails with EPIPE. The system raises
    // SIGPIPE along with it, and that signal's default action would end the test process. The text
    // is also larger than the 65536 bytes a Linux pipe usually holds.
    auto written = launched.input.write(std::string(200000, 'x'));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().value(), EPIPE);
    sigset_t pending;
    // Surviving the write is not proof enough: a signal that was blocked during it would stay
    // pending and strike once it is unblocked.
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "no broken-pipe signal is left behind";
}

using ProcessFileTest = testing::TempHomeTest;

TEST_F(ProcessFileTest, StreamsGoToTheNullDeviceOrAreAppendedToAFile) {
    const std::string log = (home.path() / "child.log").string();
    // Two runs share one log, so the second must add to what the first left there.
    for (const char* word : {"one", "two"}) {
        // `cat` runs first and ends at once on the null device. On an input that stays open it
        // would wait, and the echoes would never come. The echoes run one after the other, which
        // fixes the order of the lines in the shared file.
        auto options = shellOptions("cat; echo out-$1; echo err-$1 >&2", {word});
        options.standardOutput = Process::Stdio::appendTo(log);
        options.standardError = Process::Stdio::appendTo(log);
        auto launched = Process::launch(options);
        ASSERT_TRUE(launched.has_value());
        EXPECT_FALSE(launched->input.isOpen());
        EXPECT_EQ(launched->process->waitUntilExit(), (Termination{Reason::exit, 0}))
            << "cat read the null device";
    }
    std::ifstream file(log);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text, "out-one\nerr-one\nout-two\nerr-two\n");
    struct stat info {};
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    // The launch created the file, so this is the mode it gives: reading and writing for the
    // owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// An output file that is not the caller's own is left as it is: the stream goes where the caller
// says instead, the refusal handed back, or the launch fails naming what stands there.
TEST_F(ProcessFileTest, AnOutputFileThatCannotBeOpenedGoesElsewhereOrFailsTheLaunch) {
    const std::string fifo = (home.path() / "child.log").string();
    // Opening a FIFO for writing normally blocks until somebody reads from it. Nobody does here,
    // so a launch that returns has also shown that it does not hang on one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto options = shellOptions("echo out");
    options.standardOutput = Process::Stdio::appendTo(fifo, Process::Stdio::Kind::nullDevice);
    auto launched = Process::launch(options);
    ASSERT_TRUE(launched.has_value());
    EXPECT_EQ(launched->process->waitUntilExit(), (Termination{Reason::exit, 0}));
    ASSERT_EQ(launched->unopened.size(), 1u);
    EXPECT_EQ(launched->unopened[0].standing, FileError::Standing::fifo);

    options.standardOutput = Process::Stdio::appendTo(fifo);
    auto refused = Process::launch(options);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().stage, Process::LaunchError::Stage::openFile);
    EXPECT_EQ(refused.error().message(), "could not open the output file: open " + fifo +
                                             ": a FIFO is there, not a regular file of this user");
}

TEST_F(ProcessTest, NoOtherDescriptorReachesTheChild) {
    int inherited = dup(STDERR_FILENO); // without close-on-exec
    // Numbers 0 to 2 are the standard streams, which the child has in any case. The descriptor
    // must lie above them for the check to mean something.
    ASSERT_GE(inherited, 3);
    auto launched =
        sh("if [ -e /proc/self/fd/$1 ]; then echo leaked; else echo clean; fi", {std::to_string(inherited)});
    EXPECT_EQ(launched.output.readToEnd(), "clean\n");
    close(inherited);
}

TEST_F(ProcessTest, LaunchFailuresAreTyped) {
    Process::Options options;
    options.executable = "/nonexistent/program";
    auto missing = Process::launch(options);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().stage, Process::LaunchError::Stage::spawn);
    EXPECT_EQ(missing.error().code.value(), ENOENT);

    options.executable = "/bin/true";
    // The folder is missing, so the file cannot be created. The executable is now one that exists,
    // which leaves the file as the cause.
    options.standardError = Process::Stdio::appendTo("/nonexistent/folder/x.log");
    auto unwritable = Process::launch(options);
    ASSERT_FALSE(unwritable.has_value());
    EXPECT_EQ(unwritable.error().stage, Process::LaunchError::Stage::openFile);
}

TEST(ProcessTeardownTest, WhatStillRunsDiesWithThePlatform) {
    // Both are declared outside the block, so that the pipe and the handle are still there once
    // the platform is gone.
    FileHandle output;
    std::shared_ptr<Process> process;
    {
        Platform platform(std::make_shared<ManualClock>());
        auto launched = Process::launch(shellOptions("sleep 100 & sleep 100"));
        ASSERT_TRUE(launched.has_value());
        output = std::move(launched->output);
        process = launched->process;
    }
    // The read returns when the last holder of the pipe's writing end has closed it. Had either
    // sleep survived, this would block until its 100 seconds were over.
    EXPECT_EQ(output.readToEnd(), "") << "both sleeps closed the pipe";
    // The result is there without a wait: the teardown itself learnt how the child ended.
    EXPECT_EQ(process->termination(), (Termination{Reason::uncaughtSignal, SIGKILL}));
}

// A copy of the app that takes over from this one: it must outlive this process, yet a copy that ends
// while this process lives is collected as every child is.
[[maybe_unused]] const bool outlivingExit =
    testing::registerChildBody("process-outliving-exit", [](const std::vector<std::string>&) { return 3; });
// Registered while the program's static objects are set up, so the copy started as a child knows
// the body by its name as well. It reads until its input ends, which leaves the moment of its exit
// to whoever holds the other end of the pipe.
[[maybe_unused]] const bool outlivingHold =
    testing::registerChildBody("process-outliving-hold", [](const std::vector<std::string>&) {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        return 0;
    });

// The child is this test program started again, and the variable tells it which registered body to
// run. The flag exempts it from the kill that other children get when the platform goes.
Process::Options outlivingChild(const std::string& body) {
    auto environment = Environment::current().all();
    environment["MARLET_CHILD_BODY"] = body;
    auto options = testing::thisTestAfresh(std::move(environment));
    options.outlivesPlatform = true;
    return options;
}

TEST(ProcessOutlivingTest, AChildThatOutlivesThePlatformIsReapedWhileItLivesAndLeftRunningWhenItGoes) {
    // Held outside the block, since closing the pipe along with the platform would end the child
    // by itself and hide whether it had been left running.
    FileHandle input;
    pid_t held = 0;
    {
        Platform platform(std::make_shared<ManualClock>());
        auto ended = Process::launch(outlivingChild("process-outliving-exit"));
        ASSERT_TRUE(ended.has_value()) << ended.error().message();
        EXPECT_EQ(ended->process->waitUntilExit(), (Termination{Reason::exit, 3})) << "its end is learnt";
        ended->process.reset();
        EXPECT_TRUE(testing::runMainUntil([] { return testing::unreapedChildren().empty(); }))
            << "collected once its handle went";

        auto options = outlivingChild("process-outliving-hold");
        options.standardInput = Process::Stdio::pipe();
        auto holding = Process::launch(options);
        ASSERT_TRUE(holding.has_value()) << holding.error().message();
        input = std::move(holding->input);
        held = holding->process->processIdentifier();
    } // the platform goes without killing it or waiting for it
    // Signal 0 delivers nothing and just checks that the pid exists. An ended but uncollected
    // child would pass as well, so the next line asks for those.
    ASSERT_EQ(::kill(held, 0), 0) << "it still runs";
    EXPECT_TRUE(testing::unreapedChildren().empty());
    input.close();
    int status = 0;
    // This blocks until the child has ended, which the closed input brings about, and it returns
    // the pid only if nothing else has reaped the child before.
    ASSERT_EQ(::waitpid(held, &status, 0), held) << "nobody collected it for its inheritor";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it ended by itself";
}

} // namespace
} // namespace marlet::platform
