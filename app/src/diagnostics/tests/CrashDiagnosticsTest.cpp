/*
 * Drives CrashDiagnostics with the save panel and the failure display replaced by recorders, so
 * that a test plays the person who picks a file, cancels or flips the switch. Work is queued on
 * the test clock: a test asks for an export, runs the clock until idle so that the report is built
 * and the panel request arrives, then answers the panel and runs the clock again. The outcome is
 * judged from the files on disk and from the recorded messages.
 */
#include "diagnostics/CrashDiagnostics.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Completion = std::function<void(std::optional<fs::path>)>;

class CrashDiagnosticsTest : public testing::InstalledAppTest {
protected:
    fs::path folder = home() / "Library/Application Support/Marlet/CrashDiagnostics";
    std::vector<CrashDiagnostics::SaveRequest> panels;
    // Completions of the panels still open. `closePanel` takes the newest out, while `panels`
    // keeps its requests and so counts how often a panel was offered.
    std::vector<Completion> openPanels;
    // Texts given to the failure handler, in order. An export first sends an empty one, which
    // clears the failure shown before it.
    std::vector<std::string> messages;

    void SetUp() override {
        CrashDiagnostics::setSavePanel([this](const CrashDiagnostics::SaveRequest& request, Completion done) {
            panels.push_back(request);
            openPanels.push_back(std::move(done));
        });
        CrashDiagnostics::setExportFailureHandler(
            [this](const InterfaceText& text) { messages.push_back(text.resolved()); });
        CrashDiagnostics::start();
        clock.runUntilIdle();
    }

    void closePanel(std::optional<fs::path> file) {
        auto done = std::move(openPanels.back());
        // The entry leaves the list before it is called, so if the completion led to another
        // panel, that panel's entry would not be popped in its place.
        openPanels.pop_back();
        done(std::move(file));
        clock.runUntilIdle();
    }
};

TEST_F(CrashDiagnosticsTest, TheReportIsSavedPrivatelyWhereThePersonChooses) {
    EXPECT_TRUE(CrashDiagnostics::isEnabled());
    EXPECT_TRUE(fs::exists(folder / "current.json"));
    CrashDiagnostics::exportReport();
    CrashDiagnostics::exportReport(); // a second click while building
    clock.runUntilIdle();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].proposedName, "Marlet-diagnostic.json");
    EXPECT_EQ(panels[0].contentType, "public.json");
    // One clearing text for two calls: the second export is turned away before it touches the
    // message.
    EXPECT_THAT(messages, ::testing::ElementsAre(""));
    closePanel(home() / "Marlet-diagnostic.json");
    auto saved = testing::readBack(home() / "Marlet-diagnostic.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(platform::parseJson(*saved).value()["schemaVersion"], 1);
    struct stat status {};
    ASSERT_EQ(::stat((home() / "Marlet-diagnostic.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(CrashDiagnostics::exportInProgress());
}

TEST_F(CrashDiagnosticsTest, CancellingOrSwitchingOffWritesNothing) {
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    closePanel(std::nullopt);
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    // The switch goes off while the second panel is open, so even a chosen path must yield no
    // file, and the record already in `folder` goes too.
    CrashDiagnostics::setEnabled(false);
    clock.runUntilIdle();
    closePanel(home() / "report.json");
    EXPECT_FALSE(fs::exists(home() / "report.json"));
    EXPECT_FALSE(fs::exists(folder / "current.json"));
    EXPECT_EQ(platform::Defaults::standard().boolValue(CrashDiagnostics::enabledKey), false);
    EXPECT_THAT(messages, ::testing::ElementsAre("", ""));
    CrashDiagnostics::exportReport(); // off: nothing at all
    clock.runUntilIdle();
    EXPECT_EQ(panels.size(), 2u);
}

// Off and on again is another setting: the export begun before it is abandoned, though the switch is
// on again when the report is built or the panel closes.
TEST_F(CrashDiagnosticsTest, SwitchingOffAndOnAgainAbandonsTheExportUnderWay) {
    CrashDiagnostics::exportReport();
    CrashDiagnostics::setEnabled(false);
    CrashDiagnostics::setEnabled(true);
    clock.runUntilIdle();
    EXPECT_TRUE(panels.empty()) << "the report built for the earlier setting is not offered";
    EXPECT_FALSE(CrashDiagnostics::exportInProgress());

    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    ASSERT_EQ(panels.size(), 1u);
    // This time the report is built and the panel is open, whereas above the switch flips before
    // the build; the export has to notice the change at both stages.
    CrashDiagnostics::setEnabled(false);
    CrashDiagnostics::setEnabled(true);
    closePanel(home() / "report.json");
    EXPECT_FALSE(fs::exists(home() / "report.json"));
    EXPECT_FALSE(CrashDiagnostics::exportInProgress());
    EXPECT_THAT(messages, ::testing::ElementsAre("", "")) << "abandoned silently";
}

TEST_F(CrashDiagnosticsTest, AFolderThatCannotBeWrittenShowsTheFailureUntilTheNextExport) {
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    // The parent folder does not exist, so the report is built and offered but the write fails:
    // the messages are the clearing text, then the failure.
    closePanel(home() / "missing-folder/report.json");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1], "");
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    EXPECT_EQ(messages.back(), "");
}

TEST_F(CrashDiagnosticsTest, AReportThatCannotBeBuiltShowsWhy) {
    // SetUp has already started the diagnostics in `folder`, so they are switched off before the
    // folder is swapped for a link.
    CrashDiagnostics::setEnabled(false);
    clock.runUntilIdle();
    fs::remove_all(folder);
    fs::create_directories(home() / "elsewhere");
    fs::create_directory_symlink(home() / "elsewhere", folder);
    fs::permissions(home() / "elsewhere", fs::perms::all); // no records where others can write
    CrashDiagnostics::setEnabled(true);
    clock.runUntilIdle();
    CrashDiagnostics::exportReport();
    clock.runUntilIdle();
    EXPECT_TRUE(panels.empty());
    EXPECT_THAT(messages, ::testing::ElementsAre("", "Отчёт не собрался. Попробуйте ещё раз."));
    EXPECT_FALSE(CrashDiagnostics::exportInProgress());
}

TEST_F(CrashDiagnosticsTest, OtherBuildsKeepNoRecords) {
    EXPECT_TRUE(CrashDiagnostics::makeStore());
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.dev"}});
    EXPECT_FALSE(CrashDiagnostics::makeStore());
}

} // namespace
} // namespace marlet
