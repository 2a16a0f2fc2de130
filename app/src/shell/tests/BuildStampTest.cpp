/*
 * Checks how the build keys of an info dictionary turn into the texts the app shows and into the
 * developer flag. The info is handed to each call as Json instead of being put into the bundle, so
 * a case is just input and expected result. BuildStamp gives the one-line texts and the parsed
 * values; the identity and details types of the quick panel build on the same keys. The cases
 * centre on the edges: missing keys, empty strings, malformed numbers and gaps in numbered keys.
 */
#include "common/BuildStamp.hpp"

#include "common/QuickPanelBuild.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

using BuildStampTest = testing::ShellTest;

TEST_F(BuildStampTest, AnUnstampedBundleDegradesToItsFallbacks) {
    Json info = Json::object();
    EXPECT_EQ(BuildStamp::summary(info), "unstamped build");
    EXPECT_EQ(BuildStamp::statusLine(info), "сборка без штампа");
    EXPECT_EQ(BuildStamp::shortBranchLabel(info), "?");
    EXPECT_FALSE(BuildStamp::isDeveloperBuild(info));
    // Outside a developer build the identity is empty, while the details below still fill their
    // five rows with fallback texts.
    EXPECT_EQ(QuickPanelBuildIdentity(info), QuickPanelBuildIdentity("", std::nullopt, "", false));
    QuickPanelBuildDetails details(info);
    EXPECT_EQ(details.sourceVersion, "source unknown");
    EXPECT_EQ(details.branch, "branch unknown");
    EXPECT_EQ(details.commit, "commit unknown");
    EXPECT_EQ(details.buildTime, "build time unknown");
    EXPECT_TRUE(details.changes.empty());
    EXPECT_EQ(details.rows().size(), 5u);
}

TEST_F(BuildStampTest, SummaryJoinsBranchCommitEditsLagAndTime) {
    Json info{{"MarletBuildBranch", "main"},
              {"MarletBuildCommit", "abc123"},
              {"MarletBuildDirty", "1"},
              {"MarletBuildBehindMain", "+3"},
              {"MarletBuildTime", "2026-12-17 10:00"}};
    // The edits attach to the commit instead of forming a part of their own, and "+3" is shown
    // without its sign.
    EXPECT_EQ(BuildStamp::summary(info),
              "main · abc123 + uncommitted changes · 3 behind main · 2026-12-17 10:00");
    // The status line has its own wording: "edits" for "changes", and "commits" spelled out, with
    // a singular for 1.
    EXPECT_EQ(BuildStamp::statusLine(info),
              "main · abc123 + uncommitted edits · 3 commits behind main · 2026-12-17 10:00");
    // Just "1" marks uncommitted edits; "true" does not count, so the note disappears.
    info["MarletBuildDirty"] = "true";
    info["MarletBuildBehindMain"] = "1";
    EXPECT_EQ(BuildStamp::statusLine(info), "main · abc123 · 1 commit behind main · 2026-12-17 10:00");
    // A missing commit keeps its place as "?", so the order of the parts stays readable.
    info.erase("MarletBuildCommit");
    EXPECT_EQ(BuildStamp::summary(info), "main · ? · 1 behind main · 2026-12-17 10:00");
}

TEST_F(BuildStampTest, BehindMainIsAStrictSignedInteger) {
    struct Case {
        Json value;
        std::optional<std::int64_t> parsed;
    };
    // The whole string has to be a number: a leading space is refused, not skipped. Twenty nines
    // exceed 64 bits and give nothing instead of a clamped value, and a Json number is not read in
    // place of a string.
    for (const Case& c : std::vector<Case>{{"0", 0},
                                           {"-2", -2},
                                           {"+7", 7},
                                           {"letters", std::nullopt},
                                           {" 5", std::nullopt},
                                           {"", std::nullopt},
                                           {"99999999999999999999", std::nullopt},
                                           {5, std::nullopt}}) {
        EXPECT_EQ(BuildStamp::behindMain(Json{{"MarletBuildBehindMain", c.value}}), c.parsed) << c.value;
    }
    // -2 parses, yet a branch that is not behind gets no such part. The missing time is dropped
    // too, while the missing commit shows as "?".
    Json info{{"MarletBuildBranch", "b"}, {"MarletBuildBehindMain", "-2"}};
    EXPECT_EQ(BuildStamp::summary(info), "b · ?");
}

TEST_F(BuildStampTest, DeveloperBuildsAreNamedByChannelThenFlavor) {
    struct Case {
        Json info;
        bool developer;
    };
    // A channel that is not empty decides alone, so "local" with the flavor "developer" is
    // refused. The flavor counts when the channel is absent or empty, and there "local" is
    // accepted. Case matters: "Developer" is not "developer".
    for (const Case& c :
         std::vector<Case>{{{{"MarletBuildChannel", "developer"}}, true},
                           {{{"MarletBuildChannel", "Developer"}}, false},
                           {{{"MarletBuildChannel", "local"}, {"MarletBuildFlavor", "developer"}}, false},
                           {{{"MarletBuildFlavor", "local"}}, true},
                           {{{"MarletBuildChannel", ""}, {"MarletBuildFlavor", "developer"}}, true},
                           {{{"MarletBuildFlavor", "release"}}, false}}) {
        EXPECT_EQ(BuildStamp::isDeveloperBuild(c.info), c.developer) << c.info.dump();
    }
}

TEST_F(BuildStampTest, ShortBranchLabels) {
    // First "claude/" goes, then a last piece of six letters or digits, and of the rest two words
    // stay: "fix-build-panel-Ab12Cd" becomes "fix-build-panel", then "fix-build". Five digits are
    // no such ending, so "topic-12345" keeps them as its second word.
    for (auto [branch, label] :
         std::vector<std::pair<std::string, std::string>>{{"claude/fix-build-panel-Ab12Cd", "fix-build"},
                                                          {"release", "release"},
                                                          {"claude/feature", "feature"},
                                                          {"a-b-c-d", "a-b"},
                                                          {"topic-123456", "topic"},
                                                          {"topic-12345", "topic-12345"}}) {
        EXPECT_EQ(BuildStamp::shortBranchLabel(Json{{"MarletBuildBranch", branch}}), label) << branch;
    }
}

TEST_F(BuildStampTest, WhatsNewFallsBackToRecentCommitsAndSkipsGaps) {
    // Number 0 is missing, yet number 1 is found. The recent commit stays out as long as there is
    // a what's-new line.
    Json info{{"MarletWhatsNew1", "one line"}, {"MarletBuildRecent0", "commit"}};
    EXPECT_EQ(BuildStamp::whatsNewLines(info), std::vector<std::string>{"one line"});
    info.erase("MarletWhatsNew1");
    EXPECT_EQ(BuildStamp::whatsNewLines(info), std::vector<std::string>{"commit"});
}

TEST_F(BuildStampTest, DeveloperIdentityAndDetails) {
    Json info{{"MarletBuildChannel", "developer"}, {"MarletBuildVersion", ""},
              {"MarletBuildCommit", "abc"},        {"MarletBuildBehindMain", "2"},
              {"MarletBuildChange0", "first"},     {"MarletBuildChange5", "sixth"}};
    QuickPanelBuildIdentity identity(info);
    // An empty version counts as missing, so the commit takes its place.
    EXPECT_EQ(identity.versionLine, "abc");
    EXPECT_EQ(identity.timeLine, "build time unknown");
    EXPECT_EQ(identity.accessibilityLabel, "Marlet Local build, abc, build time unknown, Open build details");
    QuickPanelBuildDetails details(info);
    // The changes keep their order, and the missing numbers 1 to 4 leave no empty entries.
    EXPECT_EQ(details.changes, (std::vector<std::string>{"first", "sixth"}));
    auto rows = details.rows();
    // The five fixed rows are there even without a branch or a time; being behind main adds the
    // sixth at the end.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{"Behind main", "2 commits"}));

    // One commit behind is a row of its own; level with main is none.
    info["MarletBuildBehindMain"] = "1";
    EXPECT_EQ(QuickPanelBuildDetails(info).rows().back(),
              (std::pair<std::string, std::string>{"Behind main", "1 commit"}));
    info["MarletBuildBehindMain"] = "0";
    EXPECT_EQ(QuickPanelBuildDetails(info).rows().size(), 5u);
}

} // namespace
} // namespace marlet
