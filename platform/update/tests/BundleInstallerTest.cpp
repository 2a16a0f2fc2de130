#include "platform/update/BundleInstaller.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/OwnMountNamespace.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlet::platform::update {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view contents, unsigned mode = 0644) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    ::chmod(path.c_str(), mode);
}

// A bundle of `version` with a program of its own.
void makeBundle(const fs::path& bundle, const std::string& version) {
    writeFile(bundle / "Contents/Info.json",
              dumpJson(Json{{"CFBundleShortVersionString", version}, {"CFBundleExecutable", "Marlet"}}));
    writeFile(bundle / "Contents/MacOS/Marlet", "program " + version, 0755);
}

std::string versionAt(const fs::path& bundle) {
    return BundleInstaller::versionOf(bundle).value_or("");
}

std::vector<std::string> namesBeside(const fs::path& place) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(place.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

class BundleInstallerTest : public testing::TempHomeTest {
protected:
    fs::path place = home.path() / "Applications/Marlet.app";
    fs::path staging = place.parent_path() / ".marlet-update-1";
    fs::path staged = staging / "unpacked/Marlet.app";
    const BundleInstaller::Trial trial{"1.3", "1.2"};
};

// The exchange of a place the system refuses to move: a mount point in the place, in a mount namespace
// of the child's own. Ends with 0 when both stayed whole where they were and no trial is left noted.
[[maybe_unused]] const bool exchangeRefused = testing::registerChildBody(
    "an exchange with a mount in the place",
    [](const std::vector<std::string>& arguments) {
        const fs::path place = arguments.at(0);
        const fs::path staged = arguments.at(1);
        if (!testing::mountInPlace(place)) {
            return 10;
        }
        Platform platform{std::make_shared<ManualClock>()};
        auto refused = BundleInstaller::takePlace(staged, place, {"1.3", "1.2"});
        if (refused || refused.error().find(std::strerror(EBUSY)) == std::string::npos) {
            return 1;
        }
        if (versionAt(place) != "1.2" || versionAt(staged) != "1.3") {
            return 2;
        }
        return BundleInstaller::findTrial(place) ||
                       fs::exists(staged.parent_path().parent_path() / "trial.json")
                   ? 3
                   : 0;
    },
    testing::ChildPlatform::byTheBody);

// The new copy's bundle and the installed one change places in one step, the trial noted first, so a
// later launch can tell which stands where; when the system refuses the exchange (a mount in the place),
// both stay whole where they were and no trial is left noted.
TEST_F(BundleInstallerTest, TheNewBundleTakesThePlaceInOneStepWithItsTrialNotedOrNeitherMoves) {
    makeBundle(place, "1.2");
    makeBundle(staged, "1.3");
    const auto refused =
        testing::endOfChild("an exchange with a mount in the place", {place.string(), staged.string()});
    if (testing::exitedWith(refused, 10)) {
        GTEST_SKIP() << "this system gives a test no mount namespace of its own";
    }
    EXPECT_TRUE(testing::exitedWith(refused, 0));

    ASSERT_TRUE(BundleInstaller::takePlace(staged, place, trial));
    EXPECT_EQ(versionAt(place), "1.3");
    EXPECT_EQ(versionAt(staged), "1.2") << "the old bundle stands where the new one was staged";
    const auto found = BundleInstaller::findTrial(place);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->staging, staging);
    EXPECT_EQ(found->trial, trial);
    EXPECT_TRUE(found->placed);
    EXPECT_FALSE(BundleInstaller::takePlace(staged, place.parent_path() / "Missing.app", trial));

    EXPECT_FALSE(BundleInstaller::findTrial(place)) << "an exchange that failed leaves no trial noted";

    // A trial that cannot be noted is no exchange: a later launch could not tell which stands where.
    fs::create_directories(staging / "trial.json");
    const auto unnoted = BundleInstaller::takePlace(staged, place, {"1.4", "1.3"});
    ASSERT_FALSE(unnoted);
    EXPECT_TRUE(unnoted.error().starts_with("note the trial: ")) << unnoted.error();
    EXPECT_EQ(versionAt(place), "1.3");
    EXPECT_EQ(versionAt(staged), "1.2");
}

// Which trial a launch finds beside the place, by what its note says and what stands where: only a
// note that agrees with the two bundles is a trial; its copy either took the place or ended between
// its note and the exchange.
TEST_F(BundleInstallerTest, OnlyANoteThatAgreesWithWhatStandsWhereIsATrial) {
    struct Case {
        const char* name;
        std::string atPlace;
        std::string inStaging;
        std::function<void(const fs::path& note)> note;
        std::optional<bool> placed; // none: no trial
    };
    const auto noted = [](const fs::path& note) {
        writeFile(note, R"({"version": "1.3", "replaces": "1.2", "quit": false})", 0600);
    };
    const Case cases[] = {
        {"the new version took the place", "1.3", "1.2", noted, true},
        {"the copy ended before the exchange", "1.2", "1.3", noted, false},
        {"a third version in the staging folder", "1.3", "1.4", noted, std::nullopt},
        {"a third version in the staging folder, the replaced one at the place", "1.2", "1.4", noted,
         std::nullopt},
        {"a third version at the place, the new one in the staging folder", "1.4", "1.3", noted,
         std::nullopt},
        {"no note", "1.3", "1.2", [](const fs::path&) {}, std::nullopt},
        {"a note that is no JSON", "1.3", "1.2", [](const fs::path& note) { writeFile(note, "{", 0600); },
         std::nullopt},
        {"a note without the replaced version", "1.3", "1.2",
         [](const fs::path& note) { writeFile(note, R"({"version": "1.3"})", 0600); }, std::nullopt},
        {"a note that is a link to one", "1.3", "1.2",
         [&](const fs::path& note) {
             writeFile(home.path() / "elsewhere.json", R"({"version": "1.3", "replaces": "1.2"})", 0600);
             fs::create_symlink(home.path() / "elsewhere.json", note);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(place.parent_path());
        makeBundle(place, c.atPlace);
        makeBundle(staged, c.inStaging);
        c.note(staging / "trial.json");
        const auto found = BundleInstaller::findTrial(place);
        ASSERT_EQ(found.has_value(), c.placed.has_value());
        if (found) {
            EXPECT_EQ(found->placed, *c.placed);
            EXPECT_EQ(found->trial, trial);
        }
    }
}

// A trial whose copy did not run puts the replaced version back in one exchange (none when the new one
// never took the place) and keeps the new version aside under its own name, its note telling how its
// copy ended until the person was told; the one kept aside before goes, and no trial is left.
TEST_F(BundleInstallerTest, ATrialThatDidNotRunPutsTheReplacedVersionBackAndKeepsTheNewOneAside) {
    using Kind = Handover::Failure::Kind;
    struct Case {
        const char* name;
        bool placed;
        std::optional<Handover::Failure> failure;
    };
    const Case cases[] = {
        {"it died of a signal after the exchange", true, Handover::Failure{Kind::signalled, SIGSEGV}},
        {"it ended with status 1 after the exchange", true, Handover::Failure{Kind::ended, 1}},
        {"it hung after the exchange", true, Handover::Failure{Kind::hung, 120}},
        {"no keeper saw it end before the exchange", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(place.parent_path());
        makeBundle(place, "1.2");
        makeBundle(staged, "1.3");
        makeBundle(place.parent_path() / ".marlet-failed-update-1.1/unpacked/Marlet.app", "1.1");
        if (c.placed) {
            ASSERT_TRUE(BundleInstaller::takePlace(staged, place, trial));
        } else {
            writeFile(staging / "trial.json", dumpJson(Json{{"version", "1.3"}, {"replaces", "1.2"}}), 0600);
        }
        const auto found = BundleInstaller::findTrial(place);
        ASSERT_TRUE(found);
        const auto aside = BundleInstaller::putBack(*found, place, c.failure);
        ASSERT_TRUE(aside) << aside.error();
        EXPECT_EQ(versionAt(place), "1.2");
        EXPECT_EQ(aside->folder, place.parent_path() / ".marlet-failed-update-1.3");
        EXPECT_EQ(BundleInstaller::setAside(place)->trial.version, "1.3");
        EXPECT_EQ(versionAt(aside->folder / "unpacked/Marlet.app"), "1.3");
        EXPECT_EQ(namesBeside(place), (std::vector<std::string>{".marlet-failed-update-1.3", "Marlet.app"}));
        EXPECT_FALSE(BundleInstaller::findTrial(place)) << "no trial is left";

        const auto kept = BundleInstaller::setAside(place);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->trial, (BundleInstaller::Trial{"1.3", "1.2"}));
        EXPECT_EQ(kept->failure, c.failure);
        EXPECT_FALSE(kept->told);
        ASSERT_TRUE(BundleInstaller::noteTold(*kept));
        EXPECT_TRUE(BundleInstaller::setAside(place)->told);
        EXPECT_EQ(BundleInstaller::setAside(place)->failure, c.failure);
    }
}

// A trial whose copy quit in order is noted so, and goes on; one that ran loses its note, so nothing
// brings the replaced version back and the next clearing takes its folder.
TEST_F(BundleInstallerTest, ATrialEndsOnlyByItsNoteAndThenItsFolderIsALeftover) {
    makeBundle(place, "1.2");
    makeBundle(staged, "1.3");
    ASSERT_TRUE(BundleInstaller::takePlace(staged, place, trial));
    auto found = BundleInstaller::findTrial(place);
    ASSERT_TRUE(found);
    ASSERT_TRUE(BundleInstaller::noteQuit(*found, true));
    EXPECT_TRUE(BundleInstaller::findTrial(place)->trial.quit);
    EXPECT_TRUE(BundleInstaller::clearLeftovers(place, staging).empty()) << "the trial's folder is kept";

    ASSERT_TRUE(BundleInstaller::endTrial(*found));
    EXPECT_FALSE(BundleInstaller::findTrial(place));
    const auto cleared = BundleInstaller::clearLeftovers(place, place);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].version, "1.2");
    EXPECT_EQ(namesBeside(place), std::vector<std::string>{"Marlet.app"});
}

// A version kept aside names its folder as far as a name may hold it: what a name may not hold (a
// slash, a blank, a sign beside the letters and digits) is left out, and a long one ends at 64
// characters; the version itself is in the note.
TEST_F(BundleInstallerTest, AVersionKeptAsideNamesItsFolderAsFarAsANameMayHoldIt) {
    struct Case {
        std::string version;
        std::string folder;
    };
    const Case cases[] = {
        {"1.4-beta_2", ".marlet-failed-update-1.4-beta_2"},
        {"1.4/../x", ".marlet-failed-update-1.4_.._x"},
        {"2 rc", ".marlet-failed-update-2_rc"},
        {"09AZaz", ".marlet-failed-update-09AZaz"},
        {"/:@[`{", ".marlet-failed-update-______"},
        {std::string(70, '7'), ".marlet-failed-update-" + std::string(64, '7')},
        {"", ".marlet-failed-update-unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        fs::remove_all(place.parent_path());
        makeBundle(place, "1.2");
        makeBundle(staged, c.version);
        writeFile(staging / "trial.json", dumpJson(Json{{"version", c.version}, {"replaces", "1.2"}}), 0600);
        const auto found = BundleInstaller::findTrial(place);
        ASSERT_TRUE(found);
        const auto aside = BundleInstaller::putBack(*found, place, std::nullopt);
        ASSERT_TRUE(aside) << aside.error();
        EXPECT_EQ(aside->folder, place.parent_path() / c.folder);
        EXPECT_EQ(BundleInstaller::setAside(place)->trial.version, c.version);
    }
}

// Where a bundle belongs: beside the staging or aside folder it runs from, else where it is.
TEST_F(BundleInstallerTest, ABundleBelongsBesideTheFolderItRunsFrom) {
    const fs::path beside = place.parent_path();
    struct Case {
        fs::path running;
        fs::path place;
    };
    const Case cases[] = {
        {beside / ".marlet-update-7/unpacked/Marlet.app", place},
        {beside / ".marlet-failed-update-1.3/unpacked/Marlet.app", place},
        {place, place},
        {beside / "other/unpacked/Marlet.app", beside / "other/unpacked/Marlet.app"},
        {beside / ".marlet-update-7/Marlet.app", beside / ".marlet-update-7/Marlet.app"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BundleInstaller::placeOf(c.running), c.place) << c.running;
    }
}

// Every staging folder beside the place goes, what it held named, but the one kept (a new copy's, a
// trial's); what only looks like one (a file, a link to a folder elsewhere), a new version kept aside
// and everything else beside the place is left as it is.
TEST_F(BundleInstallerTest, WhatUpdatesLeftBesideThePlaceGoesButTheOneKept) {
    const fs::path beside = place.parent_path();
    makeBundle(place, "1.2");
    makeBundle(beside / ".marlet-update-staged/unpacked/Marlet.app", "1.3");
    fs::create_directories(beside / ".marlet-update-downloading");
    writeFile(beside / ".marlet-update-downloading/archive.tar", "part", 0600);
    makeBundle(beside / ".marlet-update-running/unpacked/Marlet.app", "1.4");
    makeBundle(beside / ".marlet-failed-update-1.1/unpacked/Marlet.app", "1.1");
    writeFile(beside / ".marlet-update-file", "the person's", 0600);
    fs::create_directories(home.path() / "elsewhere");
    fs::create_directory_symlink(home.path() / "elsewhere", beside / ".marlet-update-link");
    makeBundle(beside / "Other.app", "9");

    const auto found =
        BundleInstaller::clearLeftovers(place, beside / ".marlet-update-running/unpacked/Marlet.app");
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& leftover : found) {
        EXPECT_FALSE(leftover.failure) << *leftover.failure;
        named.emplace_back(leftover.folder.filename().string(), leftover.version.value_or("none"));
    }
    std::ranges::sort(named);
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{{".marlet-update-downloading", "none"},
                                                                       {".marlet-update-staged", "1.3"}}));
    EXPECT_EQ(
        namesBeside(place),
        (std::vector<std::string>{".marlet-failed-update-1.1", ".marlet-update-file", ".marlet-update-link",
                                  ".marlet-update-running", "Marlet.app", "Other.app"}));
    EXPECT_TRUE(fs::exists(home.path() / "elsewhere"));
}

// An update's bundle is what its Info names, and runs nothing outside itself.
TEST_F(BundleInstallerTest, AStagedBundleIsTheVersionItNamesAndRunsNothingOutsideItself) {
    const fs::path unpacked = staging / "unpacked";
    makeBundle(staged, "1.3");
    EXPECT_EQ(BundleInstaller::stagedBundle(unpacked, "Marlet.app", "1.3"), staged);
    EXPECT_EQ(BundleInstaller::stagedBundle(unpacked, "Marlet.app", "1.4").error().code,
              static_cast<int>(UpdateErrorCode::bundleVersion));
    EXPECT_EQ(BundleInstaller::stagedBundle(unpacked, "Other.app", "1.3").error().code,
              static_cast<int>(UpdateErrorCode::bundleVersion));
    fs::remove(staged / "Contents/MacOS/Marlet");
    writeFile(home.path() / "outside", "program", 0755);
    fs::create_symlink(home.path() / "outside", staged / "Contents/MacOS/Marlet");
    EXPECT_EQ(BundleInstaller::stagedBundle(unpacked, "Marlet.app", "1.3").error().code,
              static_cast<int>(UpdateErrorCode::unsafeEntry));
}

} // namespace
} // namespace marlet::platform::update
