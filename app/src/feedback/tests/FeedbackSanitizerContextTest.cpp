/*
 * Builds a small fake Mac under the test's home folder, with a mount table, applications, meetings
 * and scripted system names, and checks what the sanitizer's context gathers from it. The fixture
 * sets up the system root first, and the tests then add folders and running applications before
 * they ask for the context, which reads the state of that moment. The last test looks up single
 * applications instead, by identifier or by bundle path.
 */
#include "feedback/FeedbackLogSanitizer.hpp"
#include "feedback/tests/FeedbackBundleFixture.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using App = FeedbackLogSanitizer::App;
using platform::Json;
using ::testing::ElementsAre;

class FeedbackSanitizerContextTest : public testing::AppTest {
protected:
    FeedbackSanitizerContextTest() {
        // Points the code under test at the fake root, so mounts and applications come from the
        // test folder and not from the machine it runs on.
        platform::Environment::current().set("MARLET_SYSTEM_ROOT", system().string());
        std::filesystem::create_directories(system() / "proc");
        // "\\040" puts the octal escape \040 in the file, which is how a mount table writes a
        // blank, so the name must come out as "Backup Disk". The root "/" gives no volume name,
        // and neither does the volume marked nobrowse.
        std::ofstream(system() / "proc/mounts") << "/dev/disk1s1 / apfs rw 0 0\n"
                                                   "/dev/disk4s1 /Volumes/Backup\\040Disk apfs rw 0 0\n"
                                                   "/dev/disk5s1 /Volumes/Recovery apfs rw,nobrowse 0 0\n";
    }
    std::filesystem::path system() const { return home() / "system"; }
    std::filesystem::path applications() const { return system() / "Applications"; }

    // An absent bundle leaves the profile's path unset, as for a background process that has an
    // identifier but no application folder.
    std::shared_ptr<platform::StandInApp> run(std::optional<std::string> id, std::optional<std::string> name,
                                              std::optional<std::filesystem::path> bundle) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = std::move(id);
        profile.localizedName = std::move(name);
        if (bundle) {
            profile.bundlePath = bundle->string();
        }
        return desktop.workspace().launch(std::move(profile), false);
    }
};

TEST_F(FeedbackSanitizerContextTest, TheMacsNamesVolumesMeetingsDevicesAndApplicationsAreGathered) {
    // In order: computer name, host name, full name, user name. The host name is expected twice,
    // with ".local" and without, and the longer form comes first.
    desktop.systemNames().script({"Anna’s MacBook", "Annas-MacBook", "", "anna"});
    std::filesystem::create_directories(home() / "Meetings/2026-03-01 10-00 Budget");
    std::filesystem::create_directories(home() / "Meetings/.trash");
    // The display name ends in an invisible direction mark and a blank. Both must be stripped,
    // which makes it equal to "Chatter", and the two then count as one name.
    const auto chat =
        testing::makeBundle(home() / "Elsewhere/Chat.app",
                            Json{{"CFBundleDisplayName", "Chatter\u200E "}, {"CFBundleName", "Chatter"}});
    const auto paint =
        testing::makeBundle(applications() / "Paint.app",
                            Json{{"CFBundleName", "PaintBox"}, {"CFBundleIdentifier", "org.tool.Paint"}});
    // Two entries that must not be gathered: one lies a folder deeper, the other lacks the .app
    // ending.
    testing::makeBundle(applications() / "Games/Nested.app", Json::object());
    testing::makeBundle(applications() / "NotAnApp", Json::object());
    run("com.maker.Chat", "Chat", chat);
    run("org.tool.Paint", "PaintBox", paint);
    run("com.maker.daemon", "daemon", std::nullopt);

    const auto context = FeedbackLogSanitizer::Context::current({"U.S."}, home() / "Meetings");
    EXPECT_EQ(context.homeDirectory, home().string());
    EXPECT_THAT(context.userNames, ElementsAre("anna")) << "an empty full name is left out";
    EXPECT_THAT(context.computerNames, ElementsAre("Anna’s MacBook", "Annas-MacBook.local", "Annas-MacBook"));
    EXPECT_THAT(context.volumeNames, ElementsAre("Backup Disk"));
    EXPECT_THAT(context.meetingNames, ElementsAre("2026-03-01 10-00 Budget"));
    EXPECT_THAT(context.audioDevices,
                ElementsAre(FeedbackLogSanitizer::AudioDevice{"Built-in Microphone", "built-in", true, false},
                            FeedbackLogSanitizer::AudioDevice{"Built-in Speakers", "built-in", false, true}));
    EXPECT_EQ(context.keptQuotes, (std::set<std::string>{"U.S."}));

    // Keeps the applications whose bundle lies under the test's home, which includes the fake
    // system folder. The daemon has no bundle and drops out here.
    std::vector<App> bundled;
    for (const auto& app : context.apps) {
        if (app.bundleURL && app.bundleURL->string().starts_with(home().string())) {
            bundled.push_back(app);
        }
    }
    // Paint is listed twice because it is both running and installed; the context does not merge
    // the two.
    EXPECT_THAT(bundled, ElementsAre(App{"com.maker.Chat", {"Chat", "Chatter"}, chat},
                                     App{"org.tool.Paint", {"PaintBox", "Paint"}, paint},
                                     App{"org.tool.Paint", {"PaintBox", "Paint"}, paint}))
        << "running first, outside the folders too; then installed, one level deep";
}

TEST_F(FeedbackSanitizerContextTest, WithoutAComputerNameOrHostNameTheMacHasNoNames) {
    // Absent names, unlike the empty full name in the test before, are passed as nullopt. The
    // meetings folder does not exist either, and that must give an empty list and no failure.
    desktop.systemNames().script({std::nullopt, std::nullopt, "Anna Berg", "anna"});
    const auto context = FeedbackLogSanitizer::Context::current({}, home() / "missing");
    EXPECT_TRUE(context.computerNames.empty());
    EXPECT_THAT(context.userNames, ElementsAre("Anna Berg", "anna"));
    EXPECT_TRUE(context.meetingNames.empty());
}

TEST_F(FeedbackSanitizerContextTest, AnInstalledApplicationIsFoundByItsIdentifier) {
    const auto editor =
        testing::makeBundle(applications() / "Editor.app", Json{{"CFBundleName", "Editor Pro"}});
    desktop.workspace().installApplication("io.other.Editor", editor.string());
    EXPECT_EQ(FeedbackLogSanitizer::installedApp("io.other.Editor"),
              (App{"io.other.Editor", {"Editor Pro", "Editor"}, editor}));
    EXPECT_EQ(FeedbackLogSanitizer::installedApp("io.other.Missing"), std::nullopt);
    // A context built by hand finds nothing, even for the identifier that was just installed.
    EXPECT_EQ(FeedbackLogSanitizer::Context{}.resolveBundleID("io.other.Editor"), std::nullopt);
    // No such bundle was created, so the one name left is the file name without its ending.
    EXPECT_EQ(App::fromBundle(home() / "Bare.app", std::nullopt, std::nullopt),
              (App{std::nullopt, {"Bare"}, home() / "Bare.app"}));
}

} // namespace
} // namespace marlet
