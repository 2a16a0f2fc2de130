#include "platform/update/ArchiveUnpacker.hpp"

#include "platform/update/BundleInstaller.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlet::platform::update {
namespace {

namespace fs = std::filesystem;

// One entry of a test archive.
struct TarEntry {
    std::string name;
    unsigned type = AE_IFREG;
    std::string contents{};   // a file's bytes
    std::string linkTarget{}; // a symbolic or hard link's target
    bool hard = false;
};

void writeTar(const fs::path& file, const std::vector<TarEntry>& entries) {
    archive* out = archive_write_new();
    archive_write_set_format_pax_restricted(out);
    archive_write_open_filename(out, file.c_str());
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
        if (e.hard) {
            archive_entry_set_hardlink(entry, e.linkTarget.c_str());
        } else if (e.type == AE_IFLNK) {
            archive_entry_set_symlink(entry, e.linkTarget.c_str());
        }
        archive_entry_set_size(
            entry, static_cast<la_int64_t>(e.type == AE_IFREG && !e.hard ? e.contents.size() : 0));
        archive_write_header(out, entry);
        if (e.type == AE_IFREG && !e.hard) {
            archive_write_data(out, e.contents.data(), e.contents.size());
        }
        archive_entry_free(entry);
    }
    archive_write_close(out);
    archive_write_free(out);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ArchiveUnpackerTest : public testing::PlatformTest {
protected:
    testing::TempFolder folder{"unpack"};
    fs::path archive = folder.path() / "update.tar";
    fs::path into = folder.path() / "into";

    ArchiveUnpackerTest() { fs::create_directory(into); }

    std::vector<TarEntry> bundle(const std::string& version) {
        return {{"Marlet.app", AE_IFDIR},
                {"Marlet.app/Contents", AE_IFDIR},
                {"Marlet.app/Contents/Info.json", AE_IFREG,
                 R"({"CFBundleShortVersionString":")" + version + "\"}"},
                {"Marlet.app/Contents/MacOS/Marlet", AE_IFREG, "program " + version},
                {"Marlet.app/Contents/MacOS/current", AE_IFLNK, "", "Marlet"},
                {"Marlet.app/Contents/Resources", AE_IFLNK, "", "../Contents/MacOS"}};
    }
};

TEST_F(ArchiveUnpackerTest, UnsafeEntriesAreRefusedBeforeAnythingLeavesTheFolder) {
    struct Case {
        TarEntry entry;
        std::optional<UpdateErrorCode> refused;
    };
    const Case cases[] = {
        {{"Marlet.app/ok.txt", AE_IFREG, "fine"}, std::nullopt},
        {{"/etc/marlet-owned", AE_IFREG, "x"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/../../escape", AE_IFREG, "x"}, UpdateErrorCode::unsafeEntry},
        {{"..", AE_IFDIR}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/out", AE_IFLNK, "", "../../outside"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/abs", AE_IFLNK, "", "/etc/passwd"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/hard", AE_IFREG, "", "../outside", true}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/tty", AE_IFCHR}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/disk", AE_IFBLK}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/pipe", AE_IFIFO}, UpdateErrorCode::unsafeEntry},
    };
    for (const auto& c : cases) {
        fs::remove_all(into);
        fs::create_directory(into);
        auto entries = bundle("1.3");
        entries.push_back(c.entry);
        writeTar(archive, entries);
        auto unpacked = ArchiveUnpacker::unpack(archive, into);
        if (c.refused) {
            ASSERT_FALSE(unpacked) << c.entry.name;
            EXPECT_EQ(unpacked.error().code, static_cast<int>(*c.refused)) << c.entry.name;
        } else {
            EXPECT_TRUE(unpacked) << unpacked.error().message;
        }
        EXPECT_FALSE(fs::exists(folder.path() / "escape"));
        EXPECT_FALSE(fs::exists(folder.path() / "outside"));
    }
}

TEST_F(ArchiveUnpackerTest, AGoodArchiveUnpacksWithItsLinksAndReportsProgressToTheEnd) {
    writeTar(archive, bundle("1.3"));
    std::vector<double> progress;
    ASSERT_TRUE(ArchiveUnpacker::unpack(archive, into, [&](double p) { progress.push_back(p); }));
    EXPECT_EQ(readAll(into / "Marlet.app/Contents/MacOS/current"), "program 1.3");
    EXPECT_TRUE(fs::is_symlink(into / "Marlet.app/Contents/Resources"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_LE(progress.back(), 1.0);

    std::ofstream(archive, std::ios::binary | std::ios::trunc) << "not a tar archive at all, just words";
    auto refused = ArchiveUnpacker::unpack(archive, into);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, static_cast<int>(UpdateErrorCode::unpack));
}

TEST_F(ArchiveUnpackerTest, TheStagedBundleMustCarryTheOfferedVersion) {
    writeTar(archive, bundle("1.3"));
    ASSERT_TRUE(ArchiveUnpacker::unpack(archive, into));
    EXPECT_EQ(BundleInstaller::stagedBundle(into, "Marlet.app", "1.3"), into / "Marlet.app");
    for (const char* other : {"1.4", "1.3.0", ""}) {
        auto refused = BundleInstaller::stagedBundle(into, "Marlet.app", other);
        ASSERT_FALSE(refused) << other;
        EXPECT_EQ(refused.error().code, static_cast<int>(UpdateErrorCode::bundleVersion));
    }
    EXPECT_FALSE(BundleInstaller::stagedBundle(into, "Other.app", "1.3"));
}

TEST_F(ArchiveUnpackerTest, ReplacingTheBundleTakesTwoRenamesAndRollsBackWhenTheSecondFails) {
    const auto installed = folder.path() / "Applications/Marlet.app";
    fs::create_directories(installed / "Contents");
    std::ofstream(installed / "Contents/Info.json") << R"({"CFBundleShortVersionString":"1.2"})";
    writeTar(archive, bundle("1.3"));
    ASSERT_TRUE(ArchiveUnpacker::unpack(archive, into));

    BundleInstaller::failMoveInForTesting(true);
    auto rolledBack = BundleInstaller::replace(installed, into / "Marlet.app");
    BundleInstaller::failMoveInForTesting(false);
    ASSERT_FALSE(rolledBack);
    EXPECT_EQ(rolledBack.error().code, static_cast<int>(UpdateErrorCode::rolledBack));
    EXPECT_EQ(readAll(installed / "Contents/Info.json"), R"({"CFBundleShortVersionString":"1.2"})");
    EXPECT_EQ(std::distance(fs::directory_iterator(installed.parent_path()), fs::directory_iterator()), 1)
        << "nothing is left beside the bundle";

    ASSERT_TRUE(BundleInstaller::replace(installed, into / "Marlet.app"));
    EXPECT_EQ(readAll(installed / "Contents/MacOS/Marlet"), "program 1.3");
    EXPECT_FALSE(fs::exists(into / "Marlet.app"));
    EXPECT_EQ(std::distance(fs::directory_iterator(installed.parent_path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace marlet::platform::update
