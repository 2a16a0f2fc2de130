/*
 * Checks how the name stored with a meeting becomes a source icon. kind() cleans the name and
 * picks application, microphone or unknown; appURL() looks for the bundle among running
 * applications, known identifiers and the application folders; icon() takes the picture from that
 * bundle and remembers its answer per name. Bundles are plain directories under the test's home,
 * while running and installed applications are registered with the desktop's workspace.
 */
#include "meetings/window/MeetingSourceIcon.hpp"
#include "meetings/window/MeetingsLayout.hpp"

#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

#include <fstream>

namespace marlet {
namespace {

using Source = MeetingSourceIcon::Kind::Source;

class MeetingSourceIconTest : public testing::AppTest {
protected:
    std::filesystem::path applications() const { return home() / "Applications"; }
    // A bundle in the person's application folder, with an icon when asked.
    std::filesystem::path installInHome(const std::string& name, bool withIcon) {
        auto bundle = applications() / (name + ".app");
        std::filesystem::create_directories(bundle / "Contents" / "Resources");
        if (withIcon) {
            // The content is no real image; the tests compare the path and do not decode the file.
            std::ofstream(bundle / "Contents" / "Resources" / "AppIcon.png") << "png";
        }
        return bundle;
    }
    // Without a bundle path the application runs but has no location to offer. The "test." prefix
    // keeps the identifier apart from those of known call applications.
    void launch(const std::string& name, std::optional<std::string> bundlePath) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = "test." + name;
        profile.localizedName = name;
        profile.bundlePath = std::move(bundlePath);
        desktop.workspace().launch(profile, false);
    }
};

TEST_F(MeetingSourceIconTest, TheKindComesFromTheVisibleAppNameThenTheMicrophoneFlag) {
    struct Case {
        std::optional<std::string> app;
        bool micOnly;
        MeetingSourceIcon::Kind kind;
    };
    // Whitespace and invisible marks such as U+200B are stripped first. A name that survives wins
    // even with the microphone flag set, as FaceTime does; the flag counts only when nothing
    // visible is left.
    const std::vector<Case> cases{
        {"zoom.us\n", false, {Source::app, "zoom.us"}},
        {"\u200BFaceTime\u200E ", true, {Source::app, "FaceTime"}},
        {"   ", true, {Source::microphone, ""}},
        {"\u200B\u2060\u200F", false, {Source::unknown, ""}},
        {std::nullopt, false, {Source::unknown, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeetingSourceIcon::kind(c.app, c.micOnly), c.kind) << c.app.value_or("(none)");
    }
    EXPECT_EQ(MeetingSourceIcon::symbolName({Source::microphone, ""}), "mic");
    EXPECT_EQ(MeetingSourceIcon::symbolName({Source::unknown, ""}), "waveform");
}

TEST_F(MeetingSourceIconTest, ARunningApplicationIsMatchedByItsVisibleName) {
    // The running name starts with an invisible space and the stored one ends in a newline, so
    // both sides must be cleaned to match.
    launch("\u200Bzoom.us", "/Applications/zoom.us.app");
    auto kind = MeetingSourceIcon::kind("zoom.us\n", false);
    EXPECT_EQ(MeetingSourceIcon::appURL(kind.app), std::filesystem::path("/Applications/zoom.us.app"));
}

TEST_F(MeetingSourceIconTest, AKnownCallApplicationIsFoundByItsFirstInstalledIdentifier) {
    desktop.workspace().installApplication("com.microsoft.teams", "/Applications/Microsoft Teams classic.app");
    EXPECT_EQ(MeetingSourceIcon::appURL("Microsoft Teams"),
              std::filesystem::path("/Applications/Microsoft Teams classic.app"));
    // Installed second, yet it wins: the order of the known identifiers decides, not that of
    // installation. The changed answer also shows that appURL() looks again on each call, unlike
    // icon().
    desktop.workspace().installApplication("com.microsoft.teams2", "/Applications/Microsoft Teams.app");
    EXPECT_EQ(MeetingSourceIcon::appURL("Microsoft Teams"), std::filesystem::path("/Applications/Microsoft Teams.app"));
}

TEST_F(MeetingSourceIconTest, AnIconIsLookedUpOncePerNameMissesIncluded) {
    auto bundle = installInHome("Jitsi", true);
    EXPECT_EQ(MeetingSourceIcon::icon("Jitsi"), bundle / "Contents" / "Resources" / "AppIcon.png");
    EXPECT_EQ(MeetingSourceIcon::icon("Unheard"), std::nullopt);
    // The bundle now exists with an icon, but the earlier miss is remembered and still returned.
    installInHome("Unheard", true);
    EXPECT_EQ(MeetingSourceIcon::icon("Unheard"), std::nullopt);
    // A running application without a bundle stops the walk; the folders are still searched.
    launch("Lonely", std::nullopt);
    installInHome("Lonely", false);
    EXPECT_EQ(MeetingSourceIcon::appURL("Lonely"), applications() / "Lonely.app");
    // The bundle is found but holds no AppIcon.png, so there is no icon.
    EXPECT_EQ(MeetingSourceIcon::icon("Lonely"), std::nullopt);
}

TEST_F(MeetingSourceIconTest, NamesThatWouldLeaveTheApplicationFoldersAreNotLookedUp) {
    // Each refused name has a real directory behind it: "../x" leads to x.app in the home, "a/b"
    // to a/b.app, "." to "..app" and ".." to "...app". A plain join would find them, so an empty
    // result means the name itself was turned down.
    std::filesystem::create_directories(home() / "x.app");
    std::filesystem::create_directories(applications() / "a" / "b.app");
    std::filesystem::create_directories(applications() / "..app");
    std::filesystem::create_directories(applications() / "...app");
    ASSERT_TRUE(platform::Files::exists(applications() / "../x.app"));
    for (const char* name : {"../x", "a/b", ".", ".."}) {
        EXPECT_EQ(MeetingSourceIcon::appURL(name), std::nullopt) << name;
    }
}

TEST(MeetingsLayoutTest, TheSpeakersPanelStandsBesideTheTranscriptFrom612Points) {
    EXPECT_TRUE(MeetingsLayout::speakersBeside(612));
    EXPECT_TRUE(MeetingsLayout::speakersBeside(940));
    // The limit includes 612, and 611.5 is not rounded up to it.
    EXPECT_FALSE(MeetingsLayout::speakersBeside(611.5));
}

} // namespace
} // namespace marlet
