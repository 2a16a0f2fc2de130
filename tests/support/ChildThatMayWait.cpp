/*
 * Runs a registered body in a fresh start of the test program and lets the test wait for it with a
 * bound. The constructor puts the body's name, its arguments as JSON and the bundle's path into
 * the child's environment; there a global test environment finds the name, runs the body and exits
 * before any test. With asked steps, each step goes to the child's standard input as one line, and
 * its answer comes back as a marked line on the standard output.
 */
#include "tests/support/ChildThatMayWait.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace marlet::testing {
namespace {

constexpr const char* bodyVariable = "MARLET_CHILD_BODY";
constexpr const char* argumentsVariable = "MARLET_CHILD_ARGUMENTS";
constexpr const char* bundleVariable = "MARLET_CHILD_BUNDLE";
// What starts a body's answer on its standard output, which the test program writes to as well.
constexpr std::string_view answerMark = "child step answer: ";
// Given to both line readers: the test's for answers and the child's for steps.
constexpr std::size_t stepBytes = 64 * 1024;

struct Registered {
    ChildBody body;
    ChildPlatform platform;
};

// Made on first use, since bodies are registered from namespace scope in other files, whose
// initialization order is not fixed.
std::map<std::string, Registered>& bodies() {
    static std::map<std::string, Registered> registered;
    return registered;
}

// An unset variable, text that does not parse or JSON other than an array gives no arguments.
std::vector<std::string> argumentsOf(const char* text) {
    std::vector<std::string> arguments;
    auto parsed = platform::parseJson(text ? text : "[]");
    if (parsed && parsed->is_array()) {
        for (const auto& argument : *parsed) {
            arguments.push_back(argument.get<std::string>());
        }
    }
    return arguments;
}

} // namespace

void useTestsBundle() {
    if (const char* bundle = std::getenv(bundleVariable)) {
        (void)platform::Bundle::setMain(bundle);
    }
}

namespace {

// In a child started for a body, runs it before any test and ends the process with its status; in the
// test's own process, does nothing. The filter that started the child names a test, so that the test
// program sets its environments up at all.
class ChildBodyRunner : public ::testing::Environment {
public:
    void SetUp() override {
        const char* name = std::getenv(bodyVariable);
        if (name == nullptr) {
            return;
        }
        auto found = bodies().find(name);
        // Stays the exit status when no body has the name, so a misspelt name ends the child with
        // 127 instead of running the tests.
        int status = 127;
        if (found != bodies().end() && found->second.platform == ChildPlatform::byTheBody) {
            status = found->second.body(argumentsOf(std::getenv(argumentsVariable)));
        } else if (found != bodies().end()) {
            // Lives until the body has returned, and comes before the bundle is set. The branch
            // above makes none, as the body there makes its own.
            platform::Platform platform{std::make_shared<platform::ManualClock>()};
            useTestsBundle();
            status = found->second.body(argumentsOf(std::getenv(argumentsVariable)));
        }
        // `_exit` flushes no stdio buffers, so what the body printed would be lost without this.
        // It also skips static destructors and the rest of the test program.
        std::fflush(nullptr);
        ::_exit(status);
    }
};

// The comma expression registers the runner while statics are initialized, before the tests run,
// and yields true. GoogleTest owns the object from then on.
const bool runnerInstalled = (::testing::AddGlobalTestEnvironment(new ChildBodyRunner), true);

} // namespace

bool registerChildBody(const std::string& name, ChildBody body, ChildPlatform platform) {
    // `emplace` keeps the first body under a name, so a second one would silently never run.
    // Thrown during static initialization, this ends the program before `main`.
    if (!bodies().emplace(name, Registered{std::move(body), platform}).second) {
        throw std::logic_error("a child body named twice: " + name);
    }
    return runnerInstalled;
}

ChildThatMayWait::ChildThatMayWait(const std::string& body, const std::vector<std::string>& arguments,
                                   ChildSteps steps) {
    // A copy: the variables below reach the child alone. Were the body's name set in the test's
    // own process, its `SetUp` would run the body there and exit.
    auto environment = platform::Environment::current().all();
    environment[bodyVariable] = body;
    environment[argumentsVariable] = platform::Json(arguments).dump();
    environment[bundleVariable] = platform::Bundle::main().bundlePath().string();
    auto options = thisTestAfresh(std::move(environment));
    const bool asked = steps == ChildSteps::asked;
    // Without asked steps nobody reads or writes the other ends, so the null device stands in for
    // the pipes. The standard error is shared in both cases, so the child's messages show among
    // the test's.
    options.standardInput = asked ? platform::Process::Stdio::pipe() : platform::Process::Stdio::nullDevice();
    options.standardOutput = asked ? platform::Process::Stdio::pipe() : platform::Process::Stdio::nullDevice();
    options.standardError = platform::Process::Stdio::inherit();
    if (auto launched = platform::Process::launch(options)) {
        process_ = launched->process;
        if (asked) {
            steps_ = std::move(launched->input);
            answers_ = std::make_unique<platform::LineReader>(std::move(launched->output), stepBytes);
        }
    }
}

std::optional<std::string> ChildThatMayWait::ask(const std::string& step, double realSeconds) {
    // `answers_` is null without asked steps and after a failed launch, so both give none at once.
    if (!answers_ || !steps_.isOpen() || !steps_.write(step + "\n")) {
        return std::nullopt;
    }
    std::optional<std::string> answer;
    bool ended = false;
    (void)runMainUntil(
        [&] {
            using Kind = platform::LineReader::Ready::Kind;
            // Takes all lines that are ready, then leaves at `pending` so that `runMainUntil` can
            // call again later. Lines without the mark, such as the test program's own output, are
            // skipped: "child step answer: 7" gives "7". A failed read counts as the end, like a
            // closed pipe.
            for (auto ready = answers_->nextIfReady(); !answer && !ended; ready = answers_->nextIfReady()) {
                ended = !ready || ready->kind == Kind::ended;
                if (ready && ready->kind == Kind::pending) {
                    break;
                }
                if (ready && ready->kind == Kind::line && ready->line.starts_with(answerMark)) {
                    answer = ready->line.substr(answerMark.size());
                }
            }
            return answer || ended;
        },
        realSeconds);
    return answer;
}

void ChildThatMayWait::endSteps() {
    // The child's reader meets the end of its input, which `nextStep` turns into none.
    steps_.close();
}

std::optional<std::string> nextStep() {
    // Static because a reader may take in more than one line at a time: a new one on each call
    // would lose what the last had buffered.
    static platform::LineReader steps(platform::FileHandle(STDIN_FILENO), stepBytes);
    auto step = steps.next();
    return step ? *step : std::nullopt;
}

void answerStep(const std::string& answer) {
    const std::string line = std::string(answerMark) + answer + "\n";
    std::fputs(line.c_str(), stdout);
    // Standard output into a pipe is fully buffered, so without the flush the answer would stay in
    // the child while the test waits. An answer must be one line, as the test reads up to the line
    // break.
    std::fflush(stdout);
}

ChildThatMayWait::~ChildThatMayWait() {
    if (process_ && process_->isRunning()) {
        process_->kill();
        (void)process_->waitUntilExit();
    }
}

std::optional<platform::Process::Termination> ChildThatMayWait::waitForEnd(double realSeconds) {
    if (!process_) {
        return std::nullopt;
    }
    // A child killed here gives none rather than its termination, so a timeout cannot be taken for
    // an end of its own.
    if (!runMainUntil([&] { return !process_->isRunning(); }, realSeconds)) {
        process_->kill();
        (void)process_->waitUntilExit();
        return std::nullopt;
    }
    return process_->termination();
}

std::optional<platform::Process::Termination>
endOfChild(const std::string& body, const std::vector<std::string>& arguments, double realSeconds) {
    // The temporary lives until the result has been made, and its destructor then finds the child
    // already ended.
    return ChildThatMayWait(body, arguments).waitForEnd(realSeconds);
}

bool exitedWith(const std::optional<platform::Process::Termination>& end, int status) {
    // The reason is compared as well: a child ended by signal 9 does not count as exited with
    // status 9.
    return end && end->reason == platform::Process::Termination::Reason::exit && end->status == status;
}

} // namespace marlet::testing
