#include "platform/foundation/LogRotation.hpp"

#include "platform/foundation/OwnFile.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/QueuedCopies.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace marlet::platform;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t limit = 64;

// A copy of the app that found the log past its limit: 0 when it rotated it, 3 when another copy had.
[[maybe_unused]] const bool rotatingCopy = marlet::testing::registerChildBody(
    "a copy rotating a full log", [](const std::vector<std::string>& arguments) {
        const fs::path path = arguments.at(0);
        auto file = OwnFile::open(path, OwnFile::appendExisting);
        struct stat info {};
        if (!file || ::fstat(file->get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) <= limit) {
            return 2;
        }
        const bool kept = arguments.at(1) == "keep";
        const auto rotated = LogRotation::rotate(
            file->get(), path, kept ? std::optional(fs::path(path.string() + ".1")) : std::nullopt);
        return !rotated ? 4 : *rotated ? 0 : 3;
    });

class LogRotationTest : public marlet::testing::TempHomeTest {
protected:
    fs::path path = home.path() / "shared.log";
    fs::path rotated = home.path() / "shared.log.1";
};

// Two copies saw the same file fill up and ask for its rotation at once: the one that gets the lock
// first moves it, the other finds the new file at the path and leaves it, so the full generation is
// the one kept (with a generation to keep) and the new file is not thrown away (without).
TEST_F(LogRotationTest, TwoCopiesThatSawTheFileFullRotateItOnce) {
    const std::string full = std::string(limit, 'f') + "\n";
    for (const std::string keep : {"keep", "replace"}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(OwnFile::write(path, full));
        ASSERT_TRUE(OwnFile::write(rotated, "older generation\n"));
        const auto ends = marlet::testing::copiesQueuedOnLock(
            path, "a copy rotating a full log", {{{path.string(), keep}, {path.string(), keep}}});
        ASSERT_TRUE(ends[0] && ends[1]) << "each copy takes the lock before it rotates the file";
        EXPECT_EQ((ends[0]->status == 0) + (ends[1]->status == 0), 1)
            << ends[0]->status << " " << ends[1]->status;
        EXPECT_EQ((ends[0]->status == 3) + (ends[1]->status == 3), 1);
        EXPECT_EQ(marlet::testing::readBack(path).value_or("gone"), "");
        EXPECT_EQ(marlet::testing::modeOf(path), 0600u);
        EXPECT_EQ(marlet::testing::readBack(rotated).value_or(""),
                  keep == "keep" ? full : "older generation\n");
    }
}

TEST_F(LogRotationTest, AFileNoLongerAtItsPathIsLeftWhereItWent) {
    ASSERT_TRUE(OwnFile::write(path, "moved away\n"));
    auto file = OwnFile::open(path, OwnFile::appendExisting);
    ASSERT_TRUE(file);
    fs::rename(path, home.path() / "elsewhere.log");
    ASSERT_TRUE(OwnFile::write(path, "another file\n"));
    EXPECT_EQ(LogRotation::rotate(file->get(), path, rotated), false);
    EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "another file\n");
    EXPECT_FALSE(fs::exists(rotated));
    EXPECT_EQ(LogRotation::rotate(OwnFile::open(path, OwnFile::appendExisting)->get(), path, rotated), true);
    EXPECT_EQ(marlet::testing::readBack(rotated).value_or(""), "another file\n");
}

// A folder where the older generation goes: the file cannot move, and the caller hears why rather
// than taking it for another copy's rotation.
TEST_F(LogRotationTest, AFileThatCannotMoveIsAFailureNotAnotherCopysRotation) {
    ASSERT_TRUE(OwnFile::write(path, "full\n"));
    fs::create_directory(rotated);
    fs::create_directory(rotated / "inside");
    const auto moved =
        LogRotation::rotate(OwnFile::open(path, OwnFile::appendExisting)->get(), path, rotated);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().operation, "rotate");
    EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "full\n");
    EXPECT_TRUE(fs::is_directory(rotated / "inside"));
}

} // namespace
