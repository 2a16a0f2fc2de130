#include "platform/foundation/OwnFolder.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/TempHome.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace marlet::platform;
using marlet::testing::modeOf;
namespace fs = std::filesystem;

namespace {

class OwnFolderTest : public marlet::testing::TempHomeTest {
protected:
    // A user id this process is not; as root the folder is given to it, else no such folder is made.
    static constexpr uid_t otherUser = 4242;

    fs::path elsewhere() const { return home.path() / "elsewhere"; }
};

} // namespace

// From the home down every folder on the way is opened by its name in the one before: a link, a file,
// a FIFO or another user's folder at any of them is refused, naming what stands there and where, and
// nothing is made or written behind it. Another user's folder is told by its owner, not by what this
// process may do in it, so the refusal holds for root too.
TEST_F(OwnFolderTest, EveryFolderOnTheWayIsAFolderOfThisUser) {
    struct Form {
        const char* name;
        std::function<bool(const fs::path&)> place; // false when it cannot be made here
        FileError::Standing standing;
    };
    const Form forms[] = {
        {"a link to a folder elsewhere",
         [this](const fs::path& at) {
             fs::create_directory_symlink(elsewhere(), at);
             return true;
         },
         FileError::Standing::symbolicLink},
        {"a file", [](const fs::path& at) { return Files::createPrivate(at, "mine").has_value(); },
         FileError::Standing::file},
        {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; },
         FileError::Standing::fifo},
        {"another user's folder",
         [](const fs::path& at) {
             return ::mkdir(at.c_str(), 0777) == 0 && ::chown(at.c_str(), otherUser, otherUser) == 0;
         },
         FileError::Standing::otherUsersFolder},
    };
    const fs::path folder = home.path() / "Library/Logs/Marlet";
    const std::vector<fs::path> onTheWay = {home.path() / "Library", home.path() / "Library/Logs", folder};
    for (const Form& form : forms) {
        for (const fs::path& at : onTheWay) {
            SCOPED_TRACE(std::string(form.name) + " at " + at.string());
            fs::remove_all(home.path() / "Library");
            fs::remove_all(elsewhere());
            ASSERT_TRUE(Files::createPrivateFolder(elsewhere()));
            if (at.has_parent_path() && at.parent_path() != home.path()) {
                ASSERT_TRUE(Files::createPrivateFolder(at.parent_path()));
            }
            if (!form.place(at)) {
                ASSERT_NE(::geteuid(), 0u) << "only another user's folder needs root to be made";
                continue;
            }

            auto made = OwnFolder::open(folder, OwnFolder::Missing::make);
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error().refusal, FileError::Refusal::notOwnFolder);
            EXPECT_EQ(made.error().standing, form.standing);
            EXPECT_EQ(made.error().path, at);
            EXPECT_FALSE(Files::createPrivateFolder(folder));
            EXPECT_FALSE(OwnFile::append(folder / "marlet.log", "a line\n"));
            EXPECT_FALSE(Files::writeAtomically(folder / "state.json", "{}"));
            EXPECT_TRUE(fs::is_empty(elsewhere())) << "nothing behind the link";
            if (form.standing == FileError::Standing::otherUsersFolder) {
                EXPECT_TRUE(fs::is_empty(at)) << "nothing in the other user's folder";
            }
        }
    }
}

// A move, an exclusive move, an exchange and a setting aside reach both their names through the folders' opener: one
// whose folder on either side is a link moves nothing, and nothing lands where the link leads.
TEST_F(OwnFolderTest, NoMoveGoesThroughALinkOnEitherSide) {
    ASSERT_TRUE(Files::createPrivateFolder(elsewhere()));
    ASSERT_TRUE(Files::createPrivateFolder(home.path() / "mine"));
    const fs::path file = home.path() / "mine/state.json";
    ASSERT_TRUE(Files::writeAtomically(file, "{}"));
    fs::create_directory_symlink(elsewhere(), home.path() / "link");
    for (auto moved : {Files::rename(file, home.path() / "link/state.json"),
                       Files::moveExclusive(file, home.path() / "link/state.json"),
                       Files::exchange(file, home.path() / "link/state.json")}) {
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().standing, FileError::Standing::symbolicLink);
    }
    ASSERT_TRUE(Files::writeAtomically(elsewhere() / "theirs.json", "{}"));
    EXPECT_FALSE(Files::rename(home.path() / "link/theirs.json", home.path() / "mine/theirs.json"));
    EXPECT_FALSE(Files::setAside(home.path() / "link/theirs.json"));
    EXPECT_TRUE(Files::exists(file));
    EXPECT_EQ(Files::list(elsewhere()).value(), std::vector<std::string>{"theirs.json"});
    ASSERT_TRUE(Files::rename(file, home.path() / "mine/moved.json"));
    EXPECT_TRUE(Files::exists(home.path() / "mine/moved.json"));
}

// What is missing on the way is made private; what stands is taken as it is, its mode kept.
TEST_F(OwnFolderTest, MissingFoldersAreMadePrivateAndAFileOpensInItsFolder) {
    const fs::path folder = home.path() / "Library/Application Support/Marlet/Meetings";
    EXPECT_TRUE(OwnFolder::open(folder).error().isNotFound()) << "not made unless asked";
    ASSERT_TRUE(OwnFolder::open(folder, OwnFolder::Missing::make));
    for (fs::path at = folder; at != home.path(); at = at.parent_path()) {
        EXPECT_EQ(modeOf(at), 0700u) << at;
    }
    ::chmod((home.path() / "Library").c_str(), 0755);
    ASSERT_TRUE(OwnFolder::open(folder, OwnFolder::Missing::make));
    EXPECT_EQ(modeOf(home.path() / "Library"), 0755u);

    auto entry = OwnFolder::entryOf(folder / "meta.json");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "meta.json");
    ASSERT_TRUE(OwnFile::write(folder / "meta.json", "{}"));
    EXPECT_TRUE(Files::exists(folder / "meta.json"));
    EXPECT_FALSE(OwnFolder::entryOf(folder / "..")) << "a name that leaves its folder";
}

// Outside the person's home a folder is what the system resolves its path to; the home itself may
// be a link of the person's.
TEST_F(OwnFolderTest, OutsideTheHomeAndAtTheHomeALinkLeadsOn) {
    ASSERT_TRUE(Files::createPrivateFolder(elsewhere()));
    fs::create_directory_symlink(elsewhere(), home.path() / "person");
    Environment::current().set("HOME", (home.path() / "person").string());
    ASSERT_TRUE(OwnFolder::open(home.path() / "person/Library", OwnFolder::Missing::make));
    EXPECT_TRUE(fs::is_directory(elsewhere() / "Library")) << "the home is the person's, link or not";

    fs::create_directory_symlink(elsewhere(), home.path() / "outside");
    ASSERT_TRUE(OwnFile::append(home.path() / "outside/file", "x"));
    EXPECT_TRUE(Files::exists(elsewhere() / "file"));
    // Missing folders outside are made too, private, and one made twice is no failure.
    ASSERT_TRUE(OwnFolder::open(home.path() / "outside/a/b", OwnFolder::Missing::make));
    EXPECT_EQ(modeOf(elsewhere() / "a/b"), 0700u);
    EXPECT_TRUE(OwnFolder::open(home.path() / "outside/a/b", OwnFolder::Missing::make));
    EXPECT_TRUE(OwnFolder::open(home.path() / "outside/c").error().isNotFound()) << "not made unless asked";
    Environment::current().set("HOME", home.path().string());
}
