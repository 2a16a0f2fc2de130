#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Process;
using ::testing::HasSubstr;

using AppLaunchTest = testing::TempHomeTest;

std::string logOf(const fs::path& home) {
    return platform::Files::read(home / "Library/Logs/Marlet/marlet.log").value_or("");
}

Process::Launched launchApp(const fs::path& home, std::vector<std::string> arguments = {}) {
    Process::Options options;
    options.executable = MARLET_APP_EXECUTABLE;
    options.arguments = std::move(arguments);
    options.environment = {{"HOME", home.string()}, {"TMPDIR", home.string()}, {"PATH", "/usr/bin:/bin"}};
    auto launched = Process::launch(options);
    if (!launched) {
        throw std::runtime_error(launched.error().message());
    }
    return std::move(*launched);
}

TEST_F(AppLaunchTest, TheAppLaunchesWritesItsLogAndQuitsCleanlyOnSigterm) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home);
    ASSERT_TRUE(
        testing::runMainUntil([&] { return logOf(home).find("launch remains quiet") != std::string::npos; }));
    app.process->terminate();
    auto ended = app.process->waitUntilExit();
    EXPECT_EQ(ended, (Process::Termination{Process::Termination::Reason::exit, 0}));
    std::string log = logOf(home);
    EXPECT_THAT(log, HasSubstr("=== Marlet launched ===\n"));
    EXPECT_THAT(log, HasSubstr(" build: "));
    EXPECT_THAT(log, HasSubstr(" copy: "));
    EXPECT_THAT(log, HasSubstr(" interface language: en (shipped: en, ru,"));
}

TEST_F(AppLaunchTest, HangupAndInterruptQuitAsCleanlyAsSigterm) {
    for (int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::path home = HomeBeforePlatform::home.path() / std::to_string(signal);
        fs::create_directories(home);
        auto app = launchApp(home);
        ASSERT_TRUE(testing::runMainUntil(
            [&] { return logOf(home).find("event tap installed") != std::string::npos; }));
        ASSERT_EQ(::kill(app.process->processIdentifier(), signal), 0);
        EXPECT_EQ(app.process->waitUntilExit(),
                  (Process::Termination{Process::Termination::Reason::exit, 0}));
        EXPECT_THAT(logOf(home), HasSubstr(" event tap removed: event tap watchdog stopped\n"));
    }
}

TEST_F(AppLaunchTest, ACorruptSettingsFileIsSetAsideAndTheLogSaysWhere) {
    fs::path home = HomeBeforePlatform::home.path();
    fs::path preferences = home / "Library/Preferences";
    fs::create_directories(preferences);
    ASSERT_TRUE(platform::Files::writeAtomically(preferences / "com.marlet.json", "{not json"));
    auto app = launchApp(home);
    ASSERT_TRUE(
        testing::runMainUntil([&] { return logOf(home).find("launch remains quiet") != std::string::npos; }));
    app.process->terminate();
    app.process->waitUntilExit();
    fs::path aside = preferences / "com.marlet.corrupt-1.json";
    EXPECT_EQ(platform::Files::read(aside).value_or(""), "{not json");
    std::string log = logOf(home);
    EXPECT_THAT(log, HasSubstr(" ⚠ settings: defaults domain com.marlet: corrupt ("));
    EXPECT_THAT(log, HasSubstr(", kept as " + aside.string() + "\n"));
}

TEST_F(AppLaunchTest, AServiceModeEndsTheProcessByItself) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home, {"--stay-awake-status"});
    auto ended = app.process->waitUntilExit();
    EXPECT_EQ(ended, (Process::Termination{Process::Termination::Reason::exit, 0}));
    EXPECT_THAT(logOf(home), HasSubstr("service exit: --stay-awake-status\n"));
}

// Without its library and model the worker refuses to start; the app's own launch never runs.
TEST_F(AppLaunchTest, TheWorkerModeIsHandedOnBeforeAnythingOfTheApp) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home, {"--native-asr-worker"});
    auto ended = app.process->waitUntilExit();
    EXPECT_EQ(ended, (Process::Termination{Process::Termination::Reason::exit, 2}));
    EXPECT_FALSE(fs::exists(home / "Library/Logs/Marlet/marlet.log"));
}

} // namespace
} // namespace marlet
