/*
 * Checks how each application gets its mode (normal, obvious or off), and what that mode does to
 * the switcher's thresholds and word state. Two stored settings hold the answer, the mode table
 * and the excluded list, and the tests write them either directly through Defaults or through the
 * mode calls, then read them back both ways. Obvious raises the boundary gates and the live ladder
 * to a floor taken from the environment. The rest covers the one-time seeding of high-risk
 * applications found on disk, the cached frontmost application, and the lists of applications with
 * their names, order and icons.
 */
#include "layout/LayoutAppExclusionPolicy.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

class LayoutAppModeTest : public testing::LayoutTest {
protected:
    // Declared before modes, which is built on it.
    LayoutFrontmostApp frontmost;
    int appsExcluded = 0;
    LayoutPerAppModes modes{frontmost, {.appExcluded = [this] { ++appsExcluded; }}};
    Defaults& defaults = Defaults::standard();

    // Writes the setting behind the back of the modes object, as another part of the program
    // could, so the tests also show that such a write is noticed.
    void storeModes(Defaults::Dictionary modes) {
        ASSERT_TRUE(defaults.set("layoutAppModes", std::move(modes)));
    }
    void storeExcluded(std::vector<std::string> ids) {
        ASSERT_TRUE(defaults.set("layoutExcludedApps", Defaults::Array(ids.begin(), ids.end())));
    }
    std::vector<std::string> stored(std::string_view key) const {
        // An absent key and an empty list look the same here.
        return defaults.stringArray(key).value_or(std::vector<std::string>{});
    }
    // An application bundle on disk with its identifier.
    void installApp(const fs::path& path, std::string_view bundleID) {
        // The identifier is the only thing written to the info file, so a name shown for such a
        // bundle has to come from its file name.
        fs::create_directories(path / "Contents");
        std::ofstream(path / "Contents/Info.json") << "{\"CFBundleIdentifier\": \"" << bundleID << "\"}";
    }
};

TEST_F(LayoutAppModeTest, StoredModesAndTheExcludedListDecideAnAppsMode) {
    // The padded " com.a " shows that stored identifiers are trimmed, while mode names must match
    // exactly: neither "Off" nor "x" is a mode.
    storeModes(
        {{" com.a ", "obvious"}, {"com.b", "off"}, {"com.c", "normal"}, {"com.d", "Off"}, {"com.e", "x"}});
    storeExcluded({"com.d", " com.f\n", ""});
    using enum LayoutAppMode;
    EXPECT_EQ(modes.appModeForBundleID("com.a"), obvious);
    EXPECT_EQ(modes.appModeForBundleID("\tcom.a "), obvious);
    EXPECT_EQ(modes.appModeForBundleID("com.b"), off);
    EXPECT_EQ(modes.appModeForBundleID("com.c"), normal);
    EXPECT_EQ(modes.appModeForBundleID("com.d"), off); // "Off" is no mode; the list decides
    EXPECT_EQ(modes.appModeForBundleID("com.e"), normal);
    EXPECT_EQ(modes.appModeForBundleID("com.f"), off);
    // A blank or absent identifier is normal, even though the excluded list above contains an
    // empty entry.
    EXPECT_EQ(modes.appModeForBundleID(" "), normal);
    EXPECT_EQ(modes.appModeForBundleID(std::nullopt), normal);
    // Nothing lists "com.b" as excluded; its stored mode of off is enough.
    EXPECT_TRUE(modes.isAppExcluded("com.b"));

    // One value that is not a string makes every stored mode vanish.
    storeModes({{"com.a", "obvious"}, {"com.b", Defaults::Value(true)}});
    EXPECT_EQ(modes.appModeForBundleID("com.a"), normal);
    // The excluded list is a separate setting, so it still decides when the mode table cannot be
    // read.
    EXPECT_EQ(modes.appModeForBundleID("com.d"), off);
}

// Keys read the two settings from a table parsed once: a write of either one, by the switcher or
// by anyone else, is seen by the very next key.
TEST_F(LayoutAppModeTest, EachWriteOfEitherSettingIsSeenByTheNextRead) {
    using enum LayoutAppMode;
    struct Step {
        std::function<void()> write;
        LayoutAppMode expected;
    };
    // The steps build on each other and must stay in this order. The list first turns the
    // application off, then a stored obvious overrules the list without changing it, so removing
    // the modes brings off back. Only removing the list as well returns the application to normal.
    const Step steps[] = {
        {[] {}, normal},
        {[&] { storeExcluded({"com.a"}); }, off},
        {[&] {
             storeModes({{"com.a", "obvious"}});
         },
         obvious},
        {[&] { ASSERT_TRUE(defaults.remove("layoutAppModes")); }, off},
        {[&] { ASSERT_TRUE(defaults.remove("layoutExcludedApps")); }, normal},
        {[&] { modes.setAppMode("com.a", off); }, off},
        {[&] { modes.setAppMode("com.a", normal); }, normal},
    };
    int step = 0;
    for (const Step& s : steps) {
        s.write();
        EXPECT_EQ(modes.appModeForBundleID("com.a"), s.expected) << "step " << step++;
    }
}

TEST_F(LayoutAppModeTest, SettingAModeKeepsTheModesAndTheExcludedListInStep) {
    // The switcher carries its own modes object. It and the fixture meet only in the stored
    // settings, which is where the results are read.
    LayoutSwitcher switcher;
    storeExcluded({"com.listed"});
    switcher.typing().setBuf("hel");
    switcher.typing().setRecentLang("en");
    using enum LayoutAppMode;
    // False means that nothing changed, and then the word being typed is left alone.
    EXPECT_FALSE(switcher.setAppMode("com.listed", off)); // already off through the list
    EXPECT_EQ(switcher.typing().buf(), "hel");
    // Normal is the absence of a setting: the identifier is trimmed and taken off the list, and
    // the final dictionary below has no entry for it.
    EXPECT_TRUE(switcher.setAppMode(" com.listed ", normal));
    EXPECT_TRUE(stored("layoutExcludedApps").empty());

    // Every part of the word state is filled first, so the checks after the change cannot pass on
    // something that was empty all along.
    switcher.typing().setBuf("hel");
    // One call sets what the later checks look at: the grace target, the target to verify and a
    // retry count of 2.
    switcher.selection().setVerification("com.apple.keylayout.Russian", "com.apple.keylayout.Russian", 2);
    LayoutSwitcher::FieldContext flipped;
    flipped.liveActive = flipped.liveFlippedWord = true;
    switcher.live().restoreFrom(flipped);
    switcher.typing().setPrevWord("word");
    EXPECT_TRUE(switcher.setAppMode("com.b", obvious));
    // Obvious forgets the word state: nothing of the word typed before carries into the next one.
    EXPECT_TRUE(switcher.typing().buf().empty());
    EXPECT_FALSE(switcher.typing().recentLang());
    EXPECT_FALSE(switcher.selection().graceTarget() || switcher.selection().layoutVerifyTarget());
    EXPECT_EQ(switcher.selection().layoutVerifyRetries(), 0);
    EXPECT_FALSE(switcher.live().holdsWord());
    EXPECT_EQ(switcher.typing().prevWord(), "");
    // A change to off must clear the buffer too, not only a change to obvious.
    switcher.typing().setBuf("x");
    EXPECT_TRUE(switcher.setAppMode("com.b", off));
    EXPECT_TRUE(switcher.typing().buf().empty());
    EXPECT_TRUE(switcher.setAppMode("com.a", obvious));
    // Obvious puts an application on the excluded list as well as off does; when the mode is read,
    // the stored obvious wins. The list is kept sorted: "com.b" was added first and still comes
    // second.
    EXPECT_THAT(stored("layoutExcludedApps"), ElementsAre("com.a", "com.b"));
    EXPECT_EQ(defaults.dictionary("layoutAppModes"),
              (Defaults::Dictionary{{"com.a", "obvious"}, {"com.b", "off"}}));
    // A blank identifier and a mode that is already set both report no change.
    EXPECT_FALSE(switcher.setAppMode("  ", off));
    EXPECT_FALSE(switcher.setAppMode("com.a", obvious));

    // Including an application removes it from both settings at once. If either entry were left
    // behind, the application would still not be normal.
    EXPECT_TRUE(switcher.perAppModes().includeApp("com.b"));
    EXPECT_THAT(stored("layoutExcludedApps"), ElementsAre("com.a"));
    EXPECT_EQ(defaults.dictionary("layoutAppModes"), (Defaults::Dictionary{{"com.a", "obvious"}}));

    fs::path app = home() / "Chosen.app";
    installApp(app, "com.chosen");
    EXPECT_TRUE(switcher.excludeAppAtURL(app));
    EXPECT_EQ(switcher.perAppModes().appModeForBundleID("com.chosen"), off);
    // A path that is not an application bundle has no identifier to exclude, so the call reports
    // false.
    EXPECT_FALSE(switcher.excludeAppAtURL(home() / "notes.txt"));
}

TEST_F(LayoutAppModeTest, ObviousRaisesTheThresholdsToTheFloor) {
    using enum LayoutAppMode;
    modes.setActiveAppMode(obvious);
    // The floor lifts the first three gates. The fourth stays at -1.5 whatever the floor is, as
    // the floor cases below show too.
    EXPECT_EQ(modes.boundaryGates(), (BoundaryGates{2.0, 2.0, 2.0, -1.5}));
    LiveLadder ladder = modes.liveLadder();
    EXPECT_EQ(ladder.minLen, 2);
    // The range runs past 6, the last length with its own threshold, so it covers both the table
    // and the tail used for longer words.
    for (int length = 2; length <= 8; ++length) {
        EXPECT_EQ(ladder.threshold(length), 2.0);
    }
    // Off has no thresholds of its own and uses the same base values as normal.
    for (LayoutAppMode mode : {normal, off}) {
        modes.setActiveAppMode(mode);
        EXPECT_EQ(modes.boundaryGates(), LayoutPerAppModes::baseBoundaryGates());
        EXPECT_EQ(modes.liveLadder(), LayoutRules::baseLadder());
    }
}

// The floor is read once per process: each case gets its own.
struct AppModeFloorCase {
    std::string value;
    double floor;
};
// A separate fixture without a modes object: the cases call the mode functions directly, once the
// environment is set.
class ObviousFloorTest : public testing::LayoutTest,
                         public ::testing::WithParamInterface<AppModeFloorCase> {};

// "Whole" refers to the string, not to the number: "0.5" is accepted, but a leading space or
// trailing letter brings back the default of 2.0.
TEST_P(ObviousFloorTest, TheFloorComesFromTheEnvironmentOnlyAsAWholeNumber) {
    setEnvironment("MARLET_OBVIOUS_FLOOR", GetParam().value);
    double floor = GetParam().floor;
    EXPECT_EQ(LayoutAppModes::obviousFloor(), floor);
    EXPECT_EQ(LayoutAppModes::boundaryGates(LayoutAppMode::obvious, {}),
              (BoundaryGates{floor, floor, floor, -1.5}));
    LiveLadder ladder = LayoutAppModes::liveLadder(LayoutAppMode::obvious, {});
    // The floor only ever raises a threshold. With 0.5 the lengths 2 to 4 keep 1.15, 1.09 and
    // 0.68, while lengths 5 and 6 rise from 0.41 and 0.34 to 0.5. With 2.0 all of them become 2.0.
    EXPECT_EQ(ladder.shortLengths, (std::map<int, double>{{2, std::max(1.15, floor)},
                                                          {3, std::max(1.09, floor)},
                                                          {4, std::max(0.68, floor)},
                                                          {5, std::max(0.41, floor)},
                                                          {6, std::max(0.34, floor)}}));
    EXPECT_EQ(ladder.tail, floor);
    // "9" is a valid value, so an unchanged floor can only mean that the variable is not read
    // again.
    setEnvironment("MARLET_OBVIOUS_FLOOR", "9");
    EXPECT_EQ(LayoutAppModes::obviousFloor(), floor) << "read once";
}
INSTANTIATE_TEST_SUITE_P(Values, ObviousFloorTest,
                         ::testing::Values(AppModeFloorCase{"0.5", 0.5}, AppModeFloorCase{" 0.5", 2.0},
                                           AppModeFloorCase{"0.5x", 2.0}, AppModeFloorCase{"abc", 2.0},
                                           AppModeFloorCase{"", 2.0}));

TEST_F(LayoutAppModeTest, InstalledHighRiskAppsAreExcludedOnceAndNeverAgain) {
    // The search finds bundles directly in the folder and one folder further down, but not two.
    // The editor is found as well but is not high risk.
    fs::path apps = home() / "Applications";
    installApp(apps / "Premiere.app", "com.adobe.PremierePro.24");
    installApp(apps / "Adobe/Premiere Beta.app", "com.adobe.PremierePro.25");
    installApp(apps / "Deep/Inner/Premiere.app", "com.adobe.PremierePro.26"); // too deep
    installApp(apps / "Editor.app", "com.example.editor");
    storeExcluded({"com.other"});

    LayoutSwitcher switcher;
    switcher.start();
    // The seeded identifiers join the entry already there, in sorted order. The second key records
    // only what seeding dealt with, so "com.other" is not in it.
    EXPECT_THAT(stored("layoutExcludedApps"),
                ElementsAre("com.adobe.PremierePro.24", "com.adobe.PremierePro.25", "com.other"));
    EXPECT_THAT(stored("layoutExcludedAppsSeeded"),
                ElementsAre("com.adobe.PremierePro.24", "com.adobe.PremierePro.25"));
    EXPECT_THAT(logLinesStarting("layout/exclusions: "),
                ElementsAre("layout/exclusions: installed high-risk creative apps newly protected: 2"));
    EXPECT_FALSE(defaults.object("layoutAppModes")) << "seeding stores no mode";

    // The person takes one back; later starts leave it alone and write nothing.
    EXPECT_TRUE(modes.includeApp("com.adobe.PremierePro.24"));
    modes.seedHighRiskExclusions();
    modes.seedHighRiskExclusions();
    EXPECT_EQ(modes.appModeForBundleID("com.adobe.PremierePro.24"), LayoutAppMode::normal);
    // Still the one line from the first start: a run that protects nothing new logs nothing.
    EXPECT_EQ(logLinesStarting("layout/exclusions: ").size(), 1u);
}

TEST_F(LayoutAppModeTest, AnAlreadyExcludedHighRiskAppIsOnlyMarkedSeeded) {
    fs::path apps = home() / "Applications";
    installApp(apps / "Blender.app", "org.blenderfoundation.blender");
    // The person excluded this application before seeding ever ran. It still needs the mark, or a
    // later start would exclude it again once it had been taken back.
    storeExcluded({"org.blenderfoundation.blender"});
    modes.seedHighRiskExclusions();
    EXPECT_THAT(stored("layoutExcludedAppsSeeded"), ElementsAre("org.blenderfoundation.blender"));
    EXPECT_TRUE(logLinesStarting("layout/exclusions: ").empty());
    // Identifiers match by their beginning, so any version suffix is covered, and the case of
    // letters matters.
    EXPECT_TRUE(LayoutAppExclusionPolicy::isHighRisk("com.adobe.PremierePro.x"));
    EXPECT_FALSE(LayoutAppExclusionPolicy::isHighRisk("com.adobe.premierepro.x"));
    EXPECT_FALSE(LayoutAppExclusionPolicy::appBundles(home() / "nowhere"));
}

// The frontmost application is asked of the workspace once and kept: it must follow each
// activation and the end of the frontmost one.
TEST_F(LayoutAppModeTest, TheFrontmostModeFollowsActivationAndTermination) {
    platform::Workspace& workspace = desktop.workspace();
    storeModes({{"com.example.off", "off"}, {"com.example.obvious", "obvious"}});
    auto launch = [&](std::string id, bool activate) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = std::move(id);
        return workspace.launch(std::move(profile), activate)->pid();
    };
    int off = launch("com.example.off", true);
    // Asking here also fills the cached frontmost application, so the later answers are right only
    // if each activation replaces it.
    EXPECT_EQ(modes.frontmostAppMode(), LayoutAppMode::off);
    launch("com.example.obvious", true);
    EXPECT_EQ(modes.frontmostAppMode(), LayoutAppMode::obvious);
    ASSERT_TRUE(workspace.activate(off));
    EXPECT_EQ(modes.frontmostAppMode(), LayoutAppMode::off);
    workspace.terminate(off);
    auto front = workspace.frontmostApplication();
    // The test does not assume which application comes to the front after the end of this one. It
    // compares with what the workspace reports, including no application at all.
    EXPECT_EQ(frontmost.frontmostApp().bundle, front ? front->bundleIdentifier : std::nullopt);
    EXPECT_NE(modes.frontmostAppMode(), LayoutAppMode::off);
}

TEST_F(LayoutAppModeTest, TheAppListsOrderNamesAsTheFileBrowserDoes) {
    platform::Workspace& workspace = desktop.workspace();
    // Launched without activation, so the frontmost application plays no part in the lists.
    auto launch = [&](std::optional<std::string> id, std::string name, std::string path,
                      platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = std::move(id);
        profile.localizedName = std::move(name);
        profile.activationPolicy = policy;
        profile.bundlePath = std::move(path);
        workspace.launch(std::move(profile), false);
    };
    // "Editor 10" is launched first, but numbers inside names compare by value, so 2 comes before
    // 10. The two applications named "Same" are ordered by identifier instead.
    launch("com.example.ed10", "Editor 10", "/Applications/Editor 10.app");
    launch("com.example.ed2", "Editor 2", "/Applications/Editor 2.app");
    launch("com.z.same", "Same", "/Applications/Same Z.app");
    launch("com.a.same", "Same", "/Applications/Same A.app");
    launch("com.example.notes", "Notes", "/Applications/Notes.app");
    // A second running copy must not add a second row.
    launch("com.example.notes", "Notes", "/Applications/Notes.app");
    launch("com.example.agent", "Agent", "/Applications/Agent.app", platform::ActivationPolicy::accessory);
    launch(std::nullopt, "No Bundle", "/opt/nobundle");
    launch("com.example.tuned", "Tuned", "/Applications/Tuned.app");
    launch("com.example.off", "Off", "/Applications/Off.app");
    // A configured application leaves the candidates, whether its setting is a stored mode or an
    // entry on the list. The accessory application and the one without an identifier are not
    // offered either.
    storeModes({{"com.example.tuned", "obvious"}});
    storeExcluded({"com.example.off", "com.example.gone"});

    std::vector<std::string> candidates;
    for (const LayoutAppChoice& choice : modes.appExclusionCandidates()) {
        // Keeps only this test's applications, so anything else running on the desktop does not
        // matter.
        if (choice.bundleID.starts_with("com.example.") || choice.bundleID.ends_with(".same")) {
            candidates.push_back(choice.name + " " + choice.bundleID);
        }
    }
    EXPECT_THAT(candidates, ElementsAre("Editor 2 com.example.ed2", "Editor 10 com.example.ed10",
                                        "Notes com.example.notes", "Same com.a.same", "Same com.z.same"));
    // The configured list names a running application by its file, the others by their ID; a bundle
    // that is not on disk has no icon to show.
    std::vector<std::string> configured;
    for (const LayoutAppChoice& c : modes.configuredAppChoices()) {
        configured.push_back(c.name + " " + c.icon.value_or("-") + " " + std::string(rawValue(c.mode)));
    }
    // "com.example.gone" is not running, so its identifier stands in for the name and is sorted as
    // one.
    EXPECT_THAT(configured, ElementsAre("com.example.gone - off", "Off - off", "Tuned - obvious"));
}

TEST_F(LayoutAppModeTest, EachAppRowShowsTheIconOfItsBundleWhereItHasOne) {
    platform::Workspace& workspace = desktop.workspace();
    const fs::path apps = home() / "Applications";
    // Builds a bundle with an icon image and returns the image's path, which is the value the rows
    // are expected to carry.
    const auto withIcon = [&](const fs::path& bundle, std::string_view bundleID) {
        installApp(bundle, bundleID);
        fs::create_directories(bundle / "Contents/Resources");
        std::ofstream(bundle / "Contents/Resources/AppIcon.png") << "png";
        return (bundle / "Contents/Resources/AppIcon.png").string();
    };
    const std::string figma = withIcon(apps / "Figma.app", "com.figma.Desktop");
    const std::string notes = withIcon(apps / "Notes.app", "com.example.notes");
    installApp(apps / "Plain.app", "com.example.plain");
    // An installed application that is not running is found by its identifier.
    workspace.installApplication("com.figma.Desktop", (apps / "Figma.app").string());
    workspace.installApplication("com.example.plain", (apps / "Plain.app").string());
    platform::StandInApp::Profile running;
    running.bundleIdentifier = "com.example.notes";
    running.localizedName = "Notes";
    running.bundlePath = (apps / "Notes.app").string();
    workspace.launch(std::move(running), false);
    storeExcluded({"com.figma.Desktop", "com.example.plain"});

    std::vector<LayoutAppChoice> configured = modes.configuredAppChoices();
    ASSERT_EQ(configured.size(), 2u);
    // The name comes from the bundle's file name without its extension, as the info file holds
    // only the identifier.
    EXPECT_EQ(configured[0], (LayoutAppChoice{"com.figma.Desktop", "Figma", figma, LayoutAppMode::off}));
    EXPECT_EQ(configured[1],
              (LayoutAppChoice{"com.example.plain", "Plain", std::nullopt, LayoutAppMode::off}))
        << "a bundle without an icon image";
    // The candidates may hold other running applications, so the row is picked by its identifier
    // rather than by its position.
    std::optional<LayoutAppChoice> candidate;
    for (const LayoutAppChoice& c : modes.appExclusionCandidates()) {
        if (c.bundleID == "com.example.notes") {
            candidate = c;
        }
    }
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->icon, notes);
}

} // namespace
} // namespace marlet
