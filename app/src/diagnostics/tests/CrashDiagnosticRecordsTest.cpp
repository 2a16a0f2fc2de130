#include "diagnostics/CrashDiagnosticFiles.hpp"
#include "diagnostics/CrashDiagnosticSession.hpp"
#include "diagnostics/CrashReport.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Architecture = CrashDiagnosticEnvironment::Architecture;
using platform::Json;

TEST(CrashDiagnosticEnvironmentTest, FieldsThatBreakTheirRulesBecomeAbsent) {
    struct Case {
        std::optional<std::string> text;
        std::string_view pattern;
        bool kept;
    };
    const std::string pattern(CrashDiagnosticEnvironment::versionPattern);
    const std::string commit(CrashDiagnosticEnvironment::commitPattern);
    for (const auto& c : std::vector<Case>{{"1.2.3.4", pattern, true},
                                           {"14.5.0", pattern, true},
                                           {"1.2.3.4.5", pattern, false},
                                           {"12345.1", pattern, false},
                                           {"1.2b", pattern, false},
                                           {"1.2 ", pattern, false},
                                           {"", pattern, false},
                                           {std::nullopt, pattern, false},
                                           {"abcdef0", commit, true},
                                           {"abcdef", commit, false},
                                           {std::string(41, 'a'), commit, false},
                                           {"abcdefg", commit, false},
                                           {std::string(65, 'a'), "a+", false},
                                           {std::string(64, 'a'), "a+", true}}) {
        EXPECT_EQ(validatedDiagnosticValue(c.text, c.pattern).has_value(), c.kept)
            << c.text.value_or("<none>");
    }
    auto environment =
        CrashDiagnosticEnvironment::make("1.2", "ABCDEF0", "14.5.0", Architecture::arm64, 1024);
    EXPECT_EQ(environment.buildCommit, "abcdef0");
    EXPECT_EQ(environment.memoryGiB, 1024);
    EXPECT_EQ(CrashDiagnosticEnvironment::make({}, {}, {}, Architecture::unknown, 0).memoryGiB, std::nullopt);
    EXPECT_EQ(CrashDiagnosticEnvironment::make({}, {}, {}, Architecture::unknown, 1025).memoryGiB,
              std::nullopt);
    EXPECT_EQ(CrashDiagnosticEnvironment::make({}, {}, {}, Architecture::unknown, 1).memoryGiB, 1);
}

TEST(CrashDiagnosticSessionTest, SanitizingKeepsTheLastSixtyFourThenDropsOutOfRangeSeconds) {
    CrashDiagnosticSession session;
    for (int i = 0; i < 70; ++i) {
        session.events.push_back({CrashDiagnosticEvent::tapActivated, i});
    }
    session.events[10].secondsSinceLaunch = 604801; // among the last 64
    session.events[20].secondsSinceLaunch = -1;
    session.events[0].secondsSinceLaunch = -1; // already gone with the first six
    auto sanitized = session.sanitized();
    ASSERT_EQ(sanitized.events.size(), 62u);
    EXPECT_EQ(sanitized.events.front().secondsSinceLaunch, 6);
    EXPECT_EQ(sanitized.events.back().secondsSinceLaunch, 69);
    session.events.back().secondsSinceLaunch = 604800;
    EXPECT_EQ(session.sanitized().events.back().secondsSinceLaunch, 604800);
}

TEST(CrashDiagnosticSessionTest, ReadingIsStrictAboutTypesAndRawTexts) {
    Json good = {{"environment", {{"architecture", "x86_64"}, {"memoryGiB", nullptr}}},
                 {"events", {{{"event", "launch"}, {"secondsSinceLaunch", 0}}}},
                 {"cleanShutdown", false},
                 {"extra", "ignored"}};
    auto read = CrashDiagnosticSession::fromJson(good);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->environment.memoryGiB, std::nullopt);
    EXPECT_FALSE(read->toJson()["environment"].contains("memoryGiB")); // never written as null
    for (auto change : std::vector<std::function<void(Json&)>>{
             [](Json& j) { j["events"][0]["event"] = "Launch"; },
             [](Json& j) { j["environment"]["architecture"] = "ppc"; },
             [](Json& j) { j["events"][0]["secondsSinceLaunch"] = "0"; },
             [](Json& j) { j["cleanShutdown"] = 0; }, [](Json& j) { j.erase("events"); },
             [](Json& j) { j["environment"]["appVersion"] = 1; }}) {
        Json broken = good;
        change(broken);
        EXPECT_FALSE(CrashDiagnosticSession::fromJson(broken)) << broken.dump();
    }
}

TEST(CrashReportTest, KeysAreSortedAndAbsentPartsLeftOut) {
    CrashDiagnosticSession session{
        CrashDiagnosticEnvironment::make({}, {}, {}, Architecture::arm64, {}), {}, false};
    std::string full = CrashReport(session, session, SystemCrashSummary{}).encoded();
    auto current = full.find("\"current\"");
    auto previous = full.find("\"previousUnclean\"");
    auto schema = full.find("\"schemaVersion\": 1");
    auto crash = full.find("\"systemCrash\"");
    EXPECT_TRUE(current < previous && previous < schema && schema < crash && crash != std::string::npos);
    std::string bare = CrashReport(session, std::nullopt, std::nullopt).encoded();
    EXPECT_EQ(bare.find("previousUnclean"), std::string::npos);
    EXPECT_EQ(bare.find("systemCrash"), std::string::npos);
}

class CrashDiagnosticFilesTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    testing::TempHome home;

    bool leftoverTemporary() const {
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with(".marlet-diagnostic-")) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(CrashDiagnosticFilesTest, ReadingRefusesLinksFoldersHardLinksAndOversizedFiles) {
    auto file = folder.write("record.json", std::string(100, 'x'));
    EXPECT_EQ(CrashDiagnosticFiles::read(file, 100).value(), std::string(100, 'x'));
    EXPECT_FALSE(CrashDiagnosticFiles::read(file, 99));
    EXPECT_EQ(CrashDiagnosticFiles::read(folder.write("empty", ""), 10).value(), "");
    fs::create_symlink(file, folder.path() / "link");
    EXPECT_FALSE(CrashDiagnosticFiles::read(folder.path() / "link", 1000));
    EXPECT_FALSE(CrashDiagnosticFiles::read(folder.path(), 1000));
    fs::create_hard_link(folder.write("twice", "x"), folder.path() / "twice-again");
    EXPECT_FALSE(CrashDiagnosticFiles::read(folder.path() / "twice", 1000));
    EXPECT_FALSE(CrashDiagnosticFiles::read(folder.path() / "missing", 1000));
}

TEST_F(CrashDiagnosticFilesTest, WritingReplacesThePrivateTargetOrLeavesItUntouched) {
    auto target = folder.path() / "current.json";
    ASSERT_TRUE(CrashDiagnosticFiles::writeAtomically("1", target));
    ASSERT_TRUE(CrashDiagnosticFiles::writeAtomically("old", target));
    ASSERT_TRUE(CrashDiagnosticFiles::writeAtomically(std::string(65536, 'n'), target));
    EXPECT_EQ(fs::file_size(target), 65536u);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(CrashDiagnosticFiles::writeAtomically(std::string(65537, 'x'), target));
    EXPECT_EQ(fs::file_size(target), 65536u);
    // Below the home the folder is reached as every folder of the person's is: through their own link
    // to their folder, not through one to a folder others can write in.
    const fs::path real = home.path() / "real";
    fs::create_directory(real);
    fs::create_symlink(real, home.path() / "linked");
    ASSERT_TRUE(CrashDiagnosticFiles::writeAtomically("mine", home.path() / "linked/report.json"));
    EXPECT_EQ(fs::file_size(real / "report.json"), 4u);
    fs::permissions(real, fs::perms::all);
    EXPECT_FALSE(CrashDiagnosticFiles::writeAtomically("x", home.path() / "linked/report.json"));
    EXPECT_EQ(fs::file_size(real / "report.json"), 4u);
    fs::create_directory(folder.path() / "read-only");
    fs::permissions(folder.path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    {
        testing::OrdinaryFileAccess ordinary;
        auto refused = CrashDiagnosticFiles::writeAtomically("x", folder.path() / "read-only/report.json");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().operation, "create");
        EXPECT_EQ(refused.error().code, EACCES);
    }
    EXPECT_FALSE(leftoverTemporary());
}

} // namespace
} // namespace marlet
