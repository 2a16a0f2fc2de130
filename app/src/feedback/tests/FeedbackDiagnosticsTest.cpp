#include "feedback/FeedbackDiagnostics.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using Architecture = FeedbackDiagnostics::Architecture;

CrashDiagnosticEnvironment raw(std::optional<std::string> app, std::optional<std::string> commit,
                               std::optional<std::string> os, std::optional<std::int64_t> memory) {
    CrashDiagnosticEnvironment environment;
    environment.appVersion = std::move(app);
    environment.buildCommit = std::move(commit);
    environment.osVersion = std::move(os);
    environment.architecture = Architecture::arm64;
    environment.memoryGiB = memory;
    return environment;
}

TEST(FeedbackDiagnosticsTest, OnlyValuesThatKeepTheRulesAreTaken) {
    struct Case {
        CrashDiagnosticEnvironment from;
        FeedbackDiagnostics expected;
    };
    const Case cases[] = {
        {raw("1.4.2", "ABCDEF1", "14.5.0", 16), {"1.4.2", "abcdef1", "14.5.0", Architecture::arm64, 16}},
        {raw("1.4.2-beta", std::string(41, 'a'), "1.2.3.4.5", 0), {{}, {}, {}, Architecture::arm64, {}}},
        {raw("1", std::string(40, 'F'), "15", 1024),
         {"1", std::string(40, 'f'), "15", Architecture::arm64, 1024}},
        {raw("v1.0", "abcdef", "", 1025), {{}, {}, {}, Architecture::arm64, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FeedbackDiagnostics::fromEnvironment(c.from), c.expected)
            << c.from.appVersion.value_or("-");
    }
}

TEST(FeedbackDiagnosticsTest, TheSummaryNamesWhatIsKnownAndAlwaysTheArchitecture) {
    const FeedbackDiagnostics full{"1.4.2", "abcdef1", "14.5.0", Architecture::arm64, 16};
    EXPECT_THAT(full.summaryLines(),
                ::testing::ElementsAre("Marlet 1.4.2", "macOS 14.5.0", "arm64", "16 GiB", "commit abcdef1"));
    EXPECT_THAT((FeedbackDiagnostics{{}, {}, {}, Architecture::x86_64, {}}.summaryLines()),
                ::testing::ElementsAre("x86_64"));
}

class FeedbackDiagnosticsBundleTest : public testing::InstalledAppTest {};

TEST_F(FeedbackDiagnosticsBundleTest, TheRunningBuildIsReadFromItsBundle) {
    bundle.setInfo({{"CFBundleShortVersionString", "2.0.1"}, {"MarletBuildCommit", "0123ABCD"}});
    const auto current = FeedbackDiagnostics::current();
    EXPECT_EQ(current.appVersion, "2.0.1");
    EXPECT_EQ(current.buildCommit, "0123abcd");
    EXPECT_EQ(current, FeedbackDiagnostics::fromEnvironment(CrashDiagnosticEnvironment::current()));
    bundle.setInfo({{"CFBundleShortVersionString", 2}});
    EXPECT_EQ(FeedbackDiagnostics::current().appVersion, std::nullopt) << "a value that is not text";
}

} // namespace
} // namespace marlet
