/*
 * Runs the archive unpacker on tar files written on the spot and checks what lands on disk or
 * which error code comes back. Each test writes its entries to one archive path and unpacks them
 * into a folder beside it, both inside a temporary folder, so an entry that climbs out of the
 * target would show up next to it. Loops over cases empty the target before each round. The last
 * test passes the unpacked folder on to the installer's check of bundle name and version.
 */
#include "platform/update/ArchiveUnpacker.hpp"

#include "platform/update/BundleInstaller.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TarFixture.hpp"
#include "tests/support/TempFolder.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlet::platform::update {
namespace {

namespace fs = std::filesystem;
using testing::TarEntry;
using Kind = TarEntry::Kind;

// Gives an empty string when the file can't be opened, so a missing file shows up as a failed
// comparison with the expected text.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ArchiveUnpackerTest : public testing::PlatformTest {
protected:
    // Must stay declared ahead of the two paths below, whose initializers call folder.path();
    // members are initialized in order of declaration.
    testing::TempFolder folder{"unpack"};
    fs::path archive = folder.path() / "update.tar";
    fs::path into = folder.path() / "into";

    ArchiveUnpackerTest() { fs::create_directory(into); }
};

TEST_F(ArchiveUnpackerTest, UnsafeEntriesAreRefusedBeforeAnythingLeavesTheFolder) {
    struct Case {
        TarEntry entry;
        // None means the archive must unpack, which shows that the refusals come from the added
        // entry and not from the bundle around it.
        std::optional<UpdateErrorCode> refused;
    };
    const Case cases[] = {
        {{"Marlet.app/ok.txt", Kind::file, "fine"}, std::nullopt},
        {{"/etc/marlet-owned", Kind::file, "x"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/../../escape", Kind::file, "x"}, UpdateErrorCode::unsafeEntry},
        {{"..", Kind::folder}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/out", Kind::symbolicLink, "", "../../outside"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/abs", Kind::symbolicLink, "", "/etc/passwd"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/hard", Kind::hardLink, "", "../outside"}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/tty", Kind::characterDevice}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/disk", Kind::blockDevice}, UpdateErrorCode::unsafeEntry},
        {{"Marlet.app/pipe", Kind::fifo}, UpdateErrorCode::unsafeEntry},
    };
    for (const auto& c : cases) {
        fs::remove_all(into);
        fs::create_directory(into);
        auto entries = testing::bundleEntries("1.3");
        // The added entry goes last, so the unpacker meets it after a whole well-formed bundle.
        entries.push_back(c.entry);
        testing::writeTar(archive, entries);
        auto unpacked = ArchiveUnpacker::unpack(archive, into);
        if (c.refused) {
            ASSERT_FALSE(unpacked) << c.entry.name;
            EXPECT_EQ(unpacked.error().code, static_cast<int>(*c.refused)) << c.entry.name;
        } else {
            EXPECT_TRUE(unpacked) << unpacked.error().message;
        }
        // The climbing cases aim at these two names: into/Marlet.app/../../escape comes out as
        // "escape" beside into, and the symbolic link's ../../outside, read from Marlet.app, as
        // "outside" there.
        EXPECT_FALSE(fs::exists(folder.path() / "escape"));
        EXPECT_FALSE(fs::exists(folder.path() / "outside"));
    }
}

TEST_F(ArchiveUnpackerTest, AGoodArchiveUnpacksWithItsLinksAndReportsProgressToTheEnd) {
    testing::writeTar(archive, testing::bundleEntries("1.3"));
    std::vector<double> progress;
    ASSERT_TRUE(ArchiveUnpacker::unpack(archive, into, [&](double p) { progress.push_back(p); }));
    EXPECT_EQ(readAll(into / "Marlet.app/Contents/MacOS/current"), "program 1.3");
    EXPECT_TRUE(fs::is_symlink(into / "Marlet.app/Contents/Resources"));
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass, a step back doesn't. With the order proven, bounding the last value
    // bounds them all.
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_LE(progress.back(), 1.0);

    // The temporary stream closes at the end of this statement, so the words are on disk before
    // the unpacker opens the file.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << "not a tar archive at all, just words";
    auto refused = ArchiveUnpacker::unpack(archive, into);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, static_cast<int>(UpdateErrorCode::unpack));
}

TEST_F(ArchiveUnpackerTest, AFullDiskFailsTheUnpackingAsNoSpace) {
    const auto entries = testing::bundleEntries("1.3");
    // Sums file contents only; names, headers and links add nothing. The cases sit on both sides
    // of this limit: exactly total bytes is enough, one byte less is a full disk.
    std::int64_t total = 0;
    for (const auto& entry : entries) {
        total += static_cast<std::int64_t>(entry.contents.size());
    }
    testing::writeTar(archive, entries);
    struct Case {
        std::optional<std::int64_t> space;
        std::optional<UpdateErrorCode> error;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {total, std::nullopt},
        {total - 1, UpdateErrorCode::diskFull},
        {0, UpdateErrorCode::diskFull},
    };
    for (const auto& c : cases) {
        fs::remove_all(into);
        fs::create_directory(into);
        ArchiveUnpacker::limitSpaceForTesting(c.space);
        auto unpacked = ArchiveUnpacker::unpack(archive, into);
        // The limit is set through a static call and outlives the unpacking. It is lifted before
        // the checks because a failing ASSERT returns from the test at once and would leave it on
        // for later tests.
        ArchiveUnpacker::limitSpaceForTesting(std::nullopt);
        // -1 only labels the unlimited case in failure messages.
        const auto space = c.space.value_or(-1);
        if (c.error) {
            ASSERT_FALSE(unpacked) << space;
            EXPECT_EQ(unpacked.error().code, static_cast<int>(*c.error)) << space;
            EXPECT_NE(unpacked.error().message.find(std::strerror(ENOSPC)), std::string::npos) << space;
        } else {
            EXPECT_TRUE(unpacked) << space << ": " << unpacked.error().message;
        }
    }
}

TEST_F(ArchiveUnpackerTest, TheStagedBundleMustCarryTheOfferedVersion) {
    testing::writeTar(archive, testing::bundleEntries("1.3"));
    ASSERT_TRUE(ArchiveUnpacker::unpack(archive, into));
    EXPECT_EQ(BundleInstaller::stagedBundle(into, "Marlet.app", "1.3"), into / "Marlet.app");
    // Versions must match as text: 1.3.0 is refused for a bundle that says 1.3.
    for (const char* other : {"1.4", "1.3.0", ""}) {
        auto refused = BundleInstaller::stagedBundle(into, "Marlet.app", other);
        ASSERT_FALSE(refused) << other;
        EXPECT_EQ(refused.error().code, static_cast<int>(UpdateErrorCode::bundleVersion));
    }
    EXPECT_FALSE(BundleInstaller::stagedBundle(into, "Other.app", "1.3"));
}

} // namespace
} // namespace marlet::platform::update
