/*
 * Reruns the current gtest test alone in a fresh process and turns that run's exit and output into
 * an assertion result. The parent puts the test's full name into an environment variable and into
 * the filter. The child finds its own name in that variable, so inOwnProcess holds there and the
 * test's body runs instead of starting yet another process.
 */
#include "tests/support/OwnProcess.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/TempFolder.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace marlet::testing {
namespace {

// Names the test a run of the test program was started for.
constexpr const char* ownProcessVariable = "MARLET_TEST_IN_OWN_PROCESS";

// Gives "Suite.Name", the form that --gtest_filter takes, or an empty string while no test is
// running.
std::string currentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

} // namespace

bool inOwnProcess() {
    const char* test = std::getenv(ownProcessVariable);
    return test && test == currentTest();
}

::testing::AssertionResult passesInOwnProcess() {
    const std::string test = currentTest();
    const TempFolder folder("marlet-own-process");
    // A test without a platform of its own (its premise may be a process that made none) starts the
    // run on one made for it.
    std::optional<platform::Platform> starter;
    if (!platform::Platform::exists()) {
        starter.emplace(std::make_shared<platform::SystemClock>());
    }
    platform::Environment::Variables environment = platform::Environment().all();
    environment[ownProcessVariable] = test;
    auto afresh = thisTestAfresh(std::move(environment));
    ChildProgram run(afresh.executable, std::move(afresh.arguments), std::move(afresh.environment),
                     folder.path());
    const auto ended = run.waitForExit();
    const std::string output = run.standardOutput() + run.standardError();
    // Exit status 0 is not enough, because a filter that matches nothing and a skipped test exit
    // with 0 too; the summary must also count one passed test.
    if (ended && ended->reason == platform::Process::Termination::Reason::exit && ended->status == 0 &&
        output.find("[  PASSED  ] 1 test.") != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << test << " in a process of its own:\n" << output;
}

platform::Process::Options thisTestAfresh(platform::Environment::Variables environment) {
    const std::string test = currentTest();
    platform::Process::Options options;
    // The link names the running binary whatever argv[0] or the working directory says;
    // read_symlink throws if it cannot be read.
    options.executable = std::filesystem::read_symlink("/proc/self/exe").string();
    options.arguments = {"--gtest_filter=" + (test.empty() ? std::string("*") : test)};
    options.environment = std::move(environment);
    return options;
}

} // namespace marlet::testing
