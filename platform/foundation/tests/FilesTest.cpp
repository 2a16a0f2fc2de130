#include "platform/foundation/Files.hpp"

#include "platform/foundation/tests/HomeFixture.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace marlet::platform;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class FilesTest : public marlet::testing::HomeFixture {};

} // namespace

TEST_F(FilesTest, AtomicWriteReplacesContentsPrivatelyAndLeavesNoTemporaryFile) {
    fs::path file = home / "state.json";
    ASSERT_TRUE(Files::writeAtomically(file, "first"));
    ASSERT_TRUE(Files::writeAtomically(file, "second"));
    EXPECT_EQ(Files::read(file).value(), "second");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(Files::list(home).value(), std::vector<std::string>{"state.json"});

    ASSERT_TRUE(Files::writeAtomically(file, "shared", 0644));
    EXPECT_EQ(modeOf(file), 0644u);
}

TEST_F(FilesTest, AtomicWriteThatFailsKeepsTheOldContents) {
    fs::path file = home / "state.json";
    ASSERT_TRUE(Files::writeAtomically(file, "kept"));
    // A folder in the way of the rename.
    fs::path blocked = home / "folder";
    ASSERT_TRUE(Files::createPrivateFolder(blocked / "child"));
    auto failed = Files::writeAtomically(blocked, "new");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, EISDIR);
    EXPECT_EQ(failed.error().operation, "rename");
    EXPECT_EQ(Files::list(home).value(), (std::vector<std::string>{"folder", "state.json"}));

    auto missing = Files::writeAtomically(home / "nowhere" / "state.json", "x");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isNotFound());
    EXPECT_EQ(Files::read(file).value(), "kept");
}

TEST_F(FilesTest, PrivateCreateIsExclusiveAndNeverFollowsLinks) {
    fs::path file = home / "port";
    ASSERT_TRUE(Files::createPrivate(file, "8911"));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(Files::createPrivate(file, "1").error().code, EEXIST);
    EXPECT_EQ(Files::read(file).value(), "8911");

    fs::path target = home / "target";
    fs::path link = home / "link";
    fs::create_symlink(target, link);
    EXPECT_EQ(Files::createPrivate(link, "x").error().code, EEXIST);
    EXPECT_FALSE(Files::exists(target));
    // Appending through a link is refused as well.
    EXPECT_EQ(Files::append(link, "x").error().code, ELOOP);
    EXPECT_FALSE(Files::exists(target));
}

TEST_F(FilesTest, PrivateFoldersAreMadeWithParentsAndTightenedOnlyWhenAsked) {
    fs::path deep = home / "a" / "b" / "c";
    ASSERT_TRUE(Files::createPrivateFolder(deep));
    EXPECT_EQ(modeOf(home / "a"), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    ASSERT_TRUE(Files::createPrivateFolder(deep)); // already there

    fs::path open = home / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ::chmod(open.c_str(), 0755);
    ASSERT_TRUE(Files::createPrivateFolder(open));
    EXPECT_EQ(modeOf(open), 0755u);
    ASSERT_TRUE(Files::createPrivateFolder(open, Files::ExistingFolder::tightenMode));
    EXPECT_EQ(modeOf(open), 0700u);

    ASSERT_TRUE(Files::createPrivate(home / "file", ""));
    EXPECT_EQ(Files::createPrivateFolder(home / "file").error().code, ENOTDIR);
    EXPECT_EQ(Files::createPrivateFolder(home / "file" / "sub").error().code, ENOTDIR);
}

TEST_F(FilesTest, AppendAndTailRead) {
    fs::path log = home / "marlet.log";
    ASSERT_TRUE(Files::append(log, "one\n"));
    ASSERT_TRUE(Files::append(log, "two\n"));
    EXPECT_EQ(modeOf(log), 0600u);
    EXPECT_EQ(Files::read(log).value(), "one\ntwo\n");
    EXPECT_EQ(Files::readTail(log, 4).value(), "two\n");
    EXPECT_EQ(Files::readTail(log, 100).value(), "one\ntwo\n");
    EXPECT_EQ(Files::readTail(log, 0).value(), "");
    EXPECT_TRUE(Files::readTail(home / "missing", 4).error().isNotFound());
}

TEST_F(FilesTest, ExistenceListingRemovalAndSpace) {
    ASSERT_TRUE(Files::createPrivate(home / "b", ""));
    ASSERT_TRUE(Files::createPrivateFolder(home / "a"));
    fs::create_symlink(home / "gone", home / "dangling");

    EXPECT_EQ(Files::list(home).value(), (std::vector<std::string>{"a", "b", "dangling"}));
    EXPECT_TRUE(Files::exists(home / "dangling"));
    EXPECT_FALSE(Files::isDirectory(home / "dangling"));
    EXPECT_TRUE(Files::isDirectory(home / "a"));
    EXPECT_FALSE(Files::isDirectory(home / "b"));
    EXPECT_TRUE(Files::list(home / "b").error().code == ENOTDIR);

    ASSERT_TRUE(Files::createPrivate(home / "a" / "inner", ""));
    EXPECT_EQ(Files::remove(home / "a").error().code, ENOTEMPTY);
    EXPECT_TRUE(Files::remove(home / "a" / "inner"));
    EXPECT_TRUE(Files::remove(home / "a"));
    EXPECT_TRUE(Files::remove(home / "dangling"));
    EXPECT_TRUE(Files::remove(home / "b"));
    EXPECT_TRUE(Files::remove(home / "b").error().isNotFound());
    EXPECT_TRUE(Files::list(home).value().empty());

    EXPECT_GT(Files::freeSpace(home).value(), 0u);
    EXPECT_TRUE(Files::freeSpace(home / "missing").error().isNotFound());
}

TEST_F(FilesTest, SetAsideKeepsEveryEarlierCopy) {
    fs::path file = home / "domain.json";
    ASSERT_TRUE(Files::createPrivate(file, "first"));
    EXPECT_EQ(Files::setAside(file).value(), home / "domain.corrupt-1.json");
    ASSERT_TRUE(Files::createPrivate(file, "second"));
    EXPECT_EQ(Files::setAside(file).value(), home / "domain.corrupt-2.json");
    EXPECT_EQ(Files::read(home / "domain.corrupt-1.json").value(), "first");
    EXPECT_TRUE(Files::setAside(file).error().isNotFound());
}

TEST_F(FilesTest, HomeComesFromThePlatformEnvironmentAndErrorsNameThePath) {
    EXPECT_EQ(Files::home(), home);
    auto error = Files::read(home / "missing.json").error();
    EXPECT_EQ(error.message(), "open " + (home / "missing.json").string() + ": No such file or directory");
}
