/*
 * Checks when the Metal shader library is warmed up in a child process and what is kept of the
 * result. A pure rule picks run, skip or postpone from the library's fingerprint, the stored
 * result and the state of the app. runIfNeeded applies it, marks this launch as used, starts the
 * child, and on success stores the fingerprint and the milliseconds for the next decision. The
 * tests run the real worker against stub libraries, so they have to wait for the child's end
 * before they read the settings.
 */
#include "dictation/MetalShaderWarmup.hpp"

#include "models/NativePilotAssets.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace Warmup = MetalShaderWarmup;
using Decision = Warmup::Decision;
using Action = Decision::Kind;
using Reason = Warmup::Reason;

TEST(MetalShaderWarmupDecisionTest, TheFirstRuleThatAppliesDecides) {
    struct Case {
        const char* name;
        std::optional<std::string> fingerprint, stored;
        double milliseconds;
        bool missing, inUse, inFlight, ran;
        Decision expected;
    };
    const std::string f = "812-1718000000";
    // After the fingerprint come the stored one, the milliseconds, and four flags: milliseconds
    // missing, worker in use, dictation in flight, ran already. A run that was made outranks a
    // dictation, and a changed fingerprint outranks the time, so the replaced library runs despite
    // its 10 ms. With equal fingerprints only a known, finite time of 1000 ms or more means cold:
    // 999.6 is warm, and 5000 is ignored when flagged as missing.
    const Case cases[] = {
        {"library missing",
         std::nullopt,
         f,
         0,
         true,
         true,
         false,
         false,
         {Action::skip, Reason::metalUnavailable}},
        {"no worker, dictating", f, {}, 0, true, false, true, false, {Action::skip, Reason::noWorkerToWarm}},
        {"ran already", f, {}, 0, true, true, true, true, {Action::skip, Reason::ranThisLaunch}},
        {"dictating", f, {}, 0, true, true, true, false, {Action::postpone, Reason::dictationInFlight}},
        {"first launch", f, {}, 0, true, true, false, false, {Action::run, Reason::installedOrUpgraded}},
        {"warm", f, f, 999.6, false, true, false, false, {Action::skip, Reason::alreadyWarm}},
        {"cold", f, f, 1000, false, true, false, false, {Action::run, Reason::cacheWentCold}},
        {"no milliseconds", f, f, 5000, true, true, false, false, {Action::skip, Reason::alreadyWarm}},
        {"not finite", f, f, INFINITY, false, true, false, false, {Action::skip, Reason::alreadyWarm}},
        {"replaced library",
         "812-1718000099",
         f,
         10,
         false,
         true,
         false,
         false,
         {Action::run, Reason::installedOrUpgraded}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            Warmup::decide(c.fingerprint, c.stored, c.milliseconds, c.missing, c.inUse, c.inFlight, c.ran),
            c.expected)
            << c.name;
    }
    EXPECT_EQ(Warmup::reasonNames.parse("cacheWentCold"), Reason::cacheWentCold);
    EXPECT_EQ(Warmup::reasonNames.parse("cold"), std::nullopt);
    // Blanks around the number are allowed, but the rest must be one number to its end.
    EXPECT_EQ(Warmup::parseMilliseconds(" 812.0 \n"), 812);
    for (const char* bad : {"", " \n", "fast", "12ms", "1 2"}) {
        EXPECT_EQ(Warmup::parseMilliseconds(bad), std::nullopt) << bad;
    }
}

// An installed app whose helper is the real worker and whose runtime folder holds the stub ggml
// libraries.
class MetalShaderWarmupTest : public testing::InstalledAppTest {
protected:
    fs::path helper = bundle.path() / "Contents/Helpers/MarletNativeASRWorker";
    fs::path runtime = NativePilotAssets::runtimeLibraryURL().parent_path();

    MetalShaderWarmupTest() {
        fs::create_directories(helper.parent_path());
        fs::create_symlink(MARLET_WORKER_PATH, helper);
        fs::create_directories(runtime);
        for (const char* library : {"libggml-base.so", "libggml-metal.so"}) {
            // Copies, not links: the tests change the time of one library and remove another,
            // which must not reach the originals.
            fs::copy_file(fs::path(MARLET_NATIVE_PILOT_DIR) / library, runtime / library);
        }
    }
    platform::Defaults& defaults = platform::Defaults::standard();
};

TEST_F(MetalShaderWarmupTest, TheChildReportsItsMillisecondsOrFails) {
    EXPECT_EQ(Warmup::libraryURL(), runtime / "libggml-metal.so");
    const auto done = Warmup::runChild();
    ASSERT_TRUE(done) << "exit 0";
    EXPECT_GE(*done, 0);
    // The exit codes differ, but the caller sees the same empty result for each failure.
    EXPECT_EQ(Warmup::runChild(helper, "relative/folder"), std::nullopt) << "exit 2";
    EXPECT_EQ(Warmup::runChild(helper, home()), std::nullopt) << "exit 3: no ggml libraries there";
    platform::Environment::current().set("MARLET_STANDIN_METAL_FAULT", "no-device");
    EXPECT_EQ(Warmup::runChild(), std::nullopt) << "exit 4";
    // The fault is cleared so that the missing executable is the only cause left for the next
    // failure.
    platform::Environment::current().set("MARLET_STANDIN_METAL_FAULT", std::nullopt);
    EXPECT_EQ(Warmup::runChild(home() / "missing", runtime), std::nullopt) << "no executable";
}

TEST_F(MetalShaderWarmupTest, ARunStoresItsResultAndLaterTicksSkip) {
    const fs::path library = runtime / "libggml-metal.so";
    // The second entry is the modification time. Its half second must not show in the fingerprint,
    // which is the file size, a dash and whole seconds.
    const timespec times[2] = {{1718000000, 0}, {1718000000, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, library.c_str(), times, 0), 0);
    const std::string fingerprint = std::to_string(fs::file_size(library)) + "-1718000000";
    EXPECT_EQ(Warmup::fingerprint(library), fingerprint);

    // A postponed run does not use up the launch, so the next call can still start the child.
    Warmup::runIfNeeded(true, true, defaults);
    EXPECT_FALSE(Warmup::ranThisLaunch()) << "postponed during a dictation";
    Warmup::runIfNeeded(false, true, defaults);
    EXPECT_TRUE(Warmup::ranThisLaunch());
    // The child ends later than the call returns. The log line is the sign to wait for, and both
    // settings have to be stored by then.
    ASSERT_TRUE(testing::runMainUntil([] { return !logLinesStarting("metal shader warmup:").empty(); }));
    EXPECT_EQ(defaults.string("metalShaderWarmupRuntime"), fingerprint);
    ASSERT_TRUE(defaults.doubleValue("metalShaderWarmupMilliseconds"));
    const auto lines = logLinesStarting("metal shader warmup:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("metal shader warmup: library ready in [0-9]+ ms "
                                                  "\\(installedOrUpgraded, warm cache\\)"));
    (void)defaults.set("metalShaderWarmupMilliseconds", 2140.0);
    // With 2140 ms stored the library would count as cold and run again; only the mark for this
    // launch prevents it.
    Warmup::runIfNeeded(false, true, defaults);
    clock.runUntilIdle();
    EXPECT_EQ(logLinesStarting("metal shader warmup:").size(), 1u) << "once per run of the app";
}

TEST_F(MetalShaderWarmupTest, AFailedChildStoresNothingAndIsNotTriedAgain) {
    fs::remove(runtime / "libggml-base.so");
    Warmup::runIfNeeded(false, true, defaults);
    // The failed child leaves no trace to wait for: wait for a later child's end instead.
    EXPECT_FALSE(Warmup::runChild(helper, runtime));
    clock.runUntilIdle();
    EXPECT_TRUE(Warmup::ranThisLaunch());
    // With no fingerprint stored, the rule for a first launch applies again the next time the app
    // starts.
    EXPECT_FALSE(defaults.object("metalShaderWarmupRuntime"));
    EXPECT_FALSE(defaults.object("metalShaderWarmupMilliseconds"));
    EXPECT_TRUE(logLinesStarting("metal shader warmup:").empty());
}

} // namespace
} // namespace marlet
