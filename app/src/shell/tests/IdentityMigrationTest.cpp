/*
 * Runs the identity migration against a test home and checks what moves from the former names to
 * the current one: preferences, folders and temporary recordings. Each test plants former and
 * current data side by side, calls either the whole run or the folder merge alone, then compares
 * the returned counts with what is on disk. Throughout, what already stands under the current name
 * wins, and a former item that conflicts with it stays where it was.
 */
#include "shell/IdentityMigration.hpp"

#include "shell/tests/ShellTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Defaults;

class IdentityMigrationTest : public testing::ShellTest {
protected:
    Defaults& defaults = Defaults::standard();

    // A failed assertion here ends only this helper, so the test goes on with the domain unset.
    void setDomain(std::string_view name, Defaults::Dictionary values) {
        ASSERT_TRUE(defaults.setPersistentDomain(name, std::move(values)));
    }
    // Taking the value throws when the domain cannot be read, so the test with the broken settings
    // file uses a fallback instead.
    Defaults::Dictionary domain(std::string_view name) { return defaults.persistentDomain(name).value(); }
};

TEST_F(IdentityMigrationTest, PreferencesMergeOnceWithTheAppAndTheEarlierIdentifierWinning) {
    setDomain("com.marlet", {{"marlet.hotkey", "app"}});
    // The prefix "veltane." becomes "marlet." on the way in, so this hotkey meets the app's own
    // "marlet.hotkey" and loses. "shared" is in both former domains, and the value from this one
    // wins.
    setDomain("com.torvane.marlet", {{"shared", "torvane"}, {"veltane.hotkey", "torvane"}});
    setDomain("com.local.veltane", {{"shared", "veltane"}, {"veltane.mode", "hold"}});

    IdentityMigrationReport report = IdentityMigration::run(defaults);
    EXPECT_EQ(report.preferences, 2); // "shared" once, "marlet.mode"; "marlet.hotkey" stays the app's
    auto merged = domain("com.marlet");
    EXPECT_EQ(*merged.at("marlet.hotkey").asString(), "app");
    EXPECT_EQ(*merged.at("shared").asString(), "torvane");
    EXPECT_EQ(*merged.at("marlet.mode").asString(), "hold");
    EXPECT_EQ(merged.at(std::string(IdentityMigration::markerKey)).asBool(), true);
    EXPECT_EQ(domain("com.local.veltane").size(), 2u); // legacy domains are left alone

    // "late" is a key the app lacks, so only the marker left by the first run keeps the second
    // from merging it.
    setDomain("com.local.veltane", {{"late", 1}});
    EXPECT_EQ(IdentityMigration::run(defaults).preferences, 0);
}

TEST_F(IdentityMigrationTest, AnUnreadableAppDomainIsNeverWrittenBack) {
    write(home() / "Library/Preferences/com.marlet.json", "{ not json");
    setDomain("com.local.veltane", {{"veltane.mode", "hold"}});
    EXPECT_EQ(IdentityMigration::run(defaults).preferences, 0);
    // The file still does not parse, so the read falls back to an empty dictionary; a marker found
    // here would mean the run had replaced the person's file.
    EXPECT_FALSE(defaults.persistentDomain("com.marlet")
                     .value_or(Defaults::Dictionary{})
                     .contains(std::string(IdentityMigration::markerKey)));
}

TEST_F(IdentityMigrationTest, OnlyTheAppBuildMigrates) {
    // Under this identifier the run must leave both a preference and a folder that it would
    // otherwise take over.
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.local"}});
    setDomain("com.local.veltane", {{"veltane.mode", "hold"}});
    fs::create_directories(home() / "Library/Logs/Veltane");
    IdentityMigrationReport report = IdentityMigration::run(defaults);
    EXPECT_FALSE(report.hasChanges());
    EXPECT_TRUE(fs::exists(home() / "Library/Logs/Veltane"));
}

TEST_F(IdentityMigrationTest, FormerFolderIsMovedWholeWhenTheCurrentOneIsMissing) {
    write(home() / "Library/Logs/Veltane/veltane.log", "x");
    // A folder moved whole counts as one path, whatever it holds.
    EXPECT_EQ(IdentityMigration::run(defaults).paths, 1);
    EXPECT_TRUE(fs::exists(home() / "Library/Logs/Marlet/veltane.log"));
    EXPECT_FALSE(fs::exists(home() / "Library/Logs/Veltane"));
}

TEST_F(IdentityMigrationTest, FoldersMergeItemByItemAndConflictsStayBehind) {
    fs::path former = home() / "Library/Application Support/Veltane/Models";
    fs::path current = home() / "Library/Application Support/Marlet/Models";
    write(former / "shared.bin", "old");
    write(former / "a.bin", "a");
    write(former / "b.bin", "b");
    write(current / "shared.bin", "new");

    // The merge starts one level up, where "Models" exists on both sides, so it has to go into
    // that folder. a.bin and b.bin make the 2; shared.bin is taken and keeps its former folder in
    // being.
    EXPECT_EQ(IdentityMigration::mergeFolder(former.parent_path(), current.parent_path()), 2);
    EXPECT_EQ(read(current / "shared.bin"), "new");
    EXPECT_TRUE(fs::exists(current / "a.bin"));
    EXPECT_TRUE(fs::exists(former / "shared.bin"));
}

TEST_F(IdentityMigrationTest, AFolderEmptiedByTheMergeIsRemoved) {
    fs::path former = home() / "Library/Application Support/Veltane";
    fs::path current = home() / "Library/Application Support/Marlet";
    write(former / "Models/a.bin", "a");
    write(former / "notes.txt", "n");
    write(current / "Models/b.bin", "b");

    // a.bin inside "Models" and notes.txt beside it make the 2; removing the two emptied folders
    // adds nothing to the count.
    EXPECT_EQ(IdentityMigration::mergeFolder(former, current), 2);
    EXPECT_TRUE(fs::exists(current / "Models/a.bin"));
    EXPECT_TRUE(fs::exists(current / "notes.txt"));
    EXPECT_FALSE(fs::exists(former / "Models")) << "the inner folder emptied by its own merge";
    EXPECT_FALSE(fs::exists(former));
}

TEST_F(IdentityMigrationTest, AFormerPlainFileIsLeftAlone) {
    write(home() / "Library/Logs/Veltane", "a file, not a folder");
    // With the current folder present, the 0 comes from the former path being a plain file and not
    // from a missing destination.
    fs::create_directories(home() / "Library/Logs/Marlet");
    EXPECT_EQ(IdentityMigration::mergeFolder(home() / "Library/Logs/Veltane", home() / "Library/Logs/Marlet"),
              0);
    EXPECT_TRUE(fs::is_regular_file(home() / "Library/Logs/Veltane"));
}

TEST_F(IdentityMigrationTest, TemporaryRecordingsTakeTheNewPrefixUnlessTheNameIsTaken) {
    write(temporary() / "veltane_rec_1_1.wav", "a");
    write(temporary() / "veltane_hold_2.wav", "b");
    write(temporary() / "veltane_rec_3_1.wav", "c");
    write(temporary() / "marlet_rec_3_1.wav", "existing");
    // Three former recordings are candidates and two are renamed: veltane_rec_3_1.wav would become
    // marlet_rec_3_1.wav, which exists, so neither file is touched.
    EXPECT_EQ(IdentityMigration::run(defaults).temporaryFiles, 2);
    EXPECT_TRUE(fs::exists(temporary() / "marlet_rec_1_1.wav"));
    EXPECT_TRUE(fs::exists(temporary() / "marlet_hold_2.wav"));
    EXPECT_TRUE(fs::exists(temporary() / "veltane_rec_3_1.wav"));
    EXPECT_EQ(read(temporary() / "marlet_rec_3_1.wav"), "existing");
}

} // namespace
} // namespace marlet
