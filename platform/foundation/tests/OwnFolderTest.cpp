#include "platform/foundation/OwnFolder.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/TempHome.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace marlet::platform;
using marlet::testing::modeOf;
namespace fs = std::filesystem;
using Standing = FileError::Standing;

namespace {

// The person's home is one folder down in the test's own, so that a link of theirs may lead above it
// into another folder of theirs ("the disk") and back.
class OwnFolderTest : public marlet::testing::TempHomeTest {
protected:
    // A user and a group this process is not in; as root a folder is given to them, else such a form
    // is not made.
    static constexpr uid_t otherUser = 4242;
    static constexpr gid_t otherGroup = 4242;

    fs::path person = home.path() / "person";
    fs::path disk = home.path() / "disk";

    OwnFolderTest() {
        fs::create_directory(person);
        ::chmod(person.c_str(), 0700);
        Environment::current().set("HOME", person.string());
    }
    ~OwnFolderTest() override { Environment::current().set("HOME", home.path().string()); }

    static ino_t inodeOf(int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
    }
    static ino_t inodeOf(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    static bool asRoot() { return ::geteuid() == 0; }
    // The process's group, when it is the user's alone (named as the user, no one else in it).
    static std::optional<gid_t> ownGroup() {
        const passwd* user = ::getpwuid(::geteuid());
        const group* entry = user ? ::getgrgid(user->pw_gid) : nullptr;
        if (!entry || std::string(entry->gr_name) != user->pw_name) {
            return std::nullopt;
        }
        for (char** member = entry->gr_mem; *member; ++member) {
            if (std::string(*member) != user->pw_name) {
                return std::nullopt;
            }
        }
        return user->pw_gid;
    }
};

// What a form leads to: the folder that stands for the one planted (reached), or where the walk must
// stop and what it must say stood there.
struct Planted {
    fs::path where;
    std::optional<Standing> refused = std::nullopt; // none: the walk reaches `where`
    int code = 0;                                   // the error when the walk stops without a refusal
};

struct Form {
    const char* name;
    // Plants the form at `at`; none when it cannot be made here (another user's things need root).
    std::function<std::optional<Planted>(const fs::path& at)> plant;
};

mode_t folderMode(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    return mode;
}

} // namespace

// From the home down each folder on the way is the person's own or the walk stops there, naming it. A
// link of theirs is their choice of where a folder lives (elsewhere in the home, on another disk above
// it, through ".." or a chain of their links) and is followed; what it leads to is judged the same way.
// Another user's folder or link, a folder someone else may write in, a file or FIFO where a folder
// belongs, a loop of links and a link to nothing stop it, and nothing is made or written behind them.
// The signal handler's walk agrees with the app's on every form.
TEST_F(OwnFolderTest, ThePersonsOwnLinksAreFollowedAndWhatIsNotTheirsStopsTheWay) {
    const fs::path elsewhere = person / "elsewhere";
    const auto link = [](const fs::path& target, const fs::path& at) {
        fs::create_directory_symlink(target, at);
    };
    const Form forms[] = {
        {"the person's link to their folder elsewhere in the home",
         [&](const fs::path& at) {
             folderMode(elsewhere, 0700);
             link(elsewhere, at);
             return Planted{elsewhere};
         }},
        {"a relative link of one letter to a folder beside it",
         [&](const fs::path& at) {
             folderMode(at.parent_path() / "b", 0755);
             link("b", at);
             return Planted{at.parent_path() / "b"};
         }},
        {"a link out of the home to the person's folder on another disk",
         [&](const fs::path& at) {
             folderMode(disk / "Marlet", 0700);
             link(disk / "Marlet", at);
             return Planted{disk / "Marlet"};
         }},
        {"a link that climbs above the home and down to the disk",
         [&](const fs::path& at) {
             folderMode(disk / "up", 0700);
             link(fs::relative(disk / "up", at.parent_path()), at);
             return Planted{disk / "up"};
         }},
        {"a chain of the person's links",
         [&](const fs::path& at) {
             folderMode(elsewhere, 0700);
             link(elsewhere, person / "first");
             link(person / "first", person / "second");
             link(fs::relative(person / "second", at.parent_path()), at.parent_path() / "third");
             link("third", at);
             return Planted{elsewhere};
         }},
        {"a folder only the person's own group may write in",
         [&](const fs::path& at) -> std::optional<Planted> {
             const auto group = ownGroup();
             if (!group) {
                 return std::nullopt;
             }
             folderMode(at, 0770);
             (void)::chown(at.c_str(), static_cast<uid_t>(-1), *group);
             return Planted{at};
         }},
        {"a link to another user's folder",
         [&](const fs::path& at) -> std::optional<Planted> {
             folderMode(person / "theirs", 0755);
             if (::chown((person / "theirs").c_str(), otherUser, otherGroup) != 0) {
                 return std::nullopt;
             }
             link(person / "theirs", at);
             return Planted{person / "theirs", Standing::otherUsersFolder};
         }},
        {"another user's link to the person's folder",
         [&](const fs::path& at) -> std::optional<Planted> {
             folderMode(elsewhere, 0700);
             link(elsewhere, at);
             if (::lchown(at.c_str(), otherUser, otherGroup) != 0) {
                 return std::nullopt;
             }
             return Planted{at, Standing::otherUsersLink};
         }},
        {"a relative link, up and through a folder everyone may write in",
         [&](const fs::path& at) {
             folderMode(person / "open", 0777);
             folderMode(person / "open/Marlet", 0700);
             link(fs::relative(person / "open/Marlet", at.parent_path()), at);
             return Planted{person / "open", Standing::writableByOthers};
         }},
        {"a chain of 41 of the person's links, more than the system follows",
         [&](const fs::path& at) {
             folderMode(elsewhere, 0700);
             fs::path next = elsewhere;
             for (int hop = 0; hop < 40; ++hop) {
                 link(next, person / ("hop-" + std::to_string(hop)));
                 next = person / ("hop-" + std::to_string(hop));
             }
             link(next, at);
             return Planted{person / "hop-0", Standing::tooManyLinks};
         }},
        {"a folder another group may write in",
         [&](const fs::path& at) -> std::optional<Planted> {
             folderMode(at, 0770);
             if (::chown(at.c_str(), static_cast<uid_t>(-1), otherGroup) != 0) {
                 return std::nullopt;
             }
             return Planted{at, Standing::writableByOthers};
         }},
        {"a folder everyone may write in, sticky, below the home",
         [&](const fs::path& at) {
             folderMode(at, 01777);
             return Planted{at, Standing::writableByOthers};
         }},
        {"a link to a file",
         [&](const fs::path& at) {
             EXPECT_TRUE(Files::createPrivate(person / "file", "the person's"));
             link(person / "file", at);
             return Planted{person / "file", Standing::file};
         }},
        {"a link to a FIFO",
         [&](const fs::path& at) {
             EXPECT_EQ(::mkfifo((person / "fifo").c_str(), 0600), 0);
             link(person / "fifo", at);
             return Planted{person / "fifo", Standing::fifo};
         }},
        {"a loop of links",
         [&](const fs::path& at) {
             link(at, at.parent_path() / "loop");
             link(at.parent_path() / "loop", at);
             return Planted{at, Standing::tooManyLinks};
         }},
        {"a link to nothing, which is not made",
         [&](const fs::path& at) {
             link(person / "gone", at);
             return Planted{person / "gone", std::nullopt, ENOENT};
         }},
        {"a file",
         [&](const fs::path& at) {
             EXPECT_TRUE(Files::createPrivate(at, "mine"));
             return Planted{at, Standing::file};
         }},
        {"a FIFO",
         [&](const fs::path& at) {
             EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
             return Planted{at, Standing::fifo};
         }},
        {"another user's folder",
         [&](const fs::path& at) -> std::optional<Planted> {
             folderMode(at, 0777);
             if (::chown(at.c_str(), otherUser, otherGroup) != 0) {
                 return std::nullopt;
             }
             return Planted{at, Standing::otherUsersFolder};
         }},
    };
    const fs::path folder = person / "Library/Logs/Marlet";
    const std::vector<fs::path> onTheWay = {person / "Library", person / "Library/Logs", folder};
    for (const Form& form : forms) {
        for (const fs::path& at : onTheWay) {
            SCOPED_TRACE(std::string(form.name) + " at " + at.string());
            for (const auto& entry : fs::directory_iterator(person)) {
                fs::remove_all(entry.path());
            }
            fs::remove_all(disk);
            fs::create_directories(at.parent_path());
            const auto planted = form.plant(at);
            if (!planted) {
                ASSERT_FALSE(asRoot()) << "only another user's things need root to be made";
                continue;
            }
            const fs::path rest = folder.lexically_relative(at);
            OwnFolder::Way way{};
            ASSERT_TRUE(OwnFolder::wayTo(folder, way));

            auto made = OwnFolder::open(folder, OwnFolder::Missing::make);
            if (!planted->refused && planted->code == 0) {
                ASSERT_TRUE(made) << made.error().message();
                const fs::path reached = (planted->where / rest).lexically_normal();
                EXPECT_EQ(inodeOf(made->get()), inodeOf(reached));
                ASSERT_TRUE(OwnFile::append(folder / "marlet.log", "a line\n"));
                EXPECT_TRUE(Files::exists(reached / "marlet.log")) << "written where the link leads";
                FileDescriptor signalled(OwnFolder::openDescriptor(way));
                EXPECT_EQ(inodeOf(signalled.get()), inodeOf(reached));
                continue;
            }
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error().path, planted->where);
            if (planted->refused) {
                EXPECT_EQ(made.error().refusal, FileError::Refusal::notOwnFolder);
                EXPECT_EQ(made.error().standing, *planted->refused);
            } else {
                EXPECT_EQ(made.error().code, planted->code);
                EXPECT_EQ(made.error().refusal, FileError::Refusal::none);
            }
            EXPECT_FALSE(Files::createPrivateFolder(folder));
            EXPECT_FALSE(OwnFile::append(folder / "marlet.log", "a line\n"));
            EXPECT_FALSE(Files::writeAtomically(folder / "state.json", "{}"));
            EXPECT_EQ(OwnFolder::openDescriptor(way), -1);
            EXPECT_FALSE(Files::exists(person / "gone")) << "nothing made where a link leads";
            for (const fs::path& behind : {elsewhere, person / "theirs", person / "open/Marlet"}) {
                EXPECT_TRUE(!fs::exists(behind) || fs::is_empty(behind)) << behind;
            }
        }
    }
}

// A move, an exclusive move, an exchange and a setting aside reach both their names by the one rule: over
// the person's own link they move, over a link to another user's folder nothing moves and nothing lands
// where it leads.
TEST_F(OwnFolderTest, AMoveReachesBothItsNamesByTheOneRule) {
    ASSERT_TRUE(Files::createPrivateFolder(person / "mine"));
    ASSERT_TRUE(Files::createPrivateFolder(person / "elsewhere"));
    fs::create_directory_symlink(person / "elsewhere", person / "linked");
    const fs::path file = person / "mine/state.json";
    ASSERT_TRUE(Files::writeAtomically(file, "{}"));
    ASSERT_TRUE(Files::rename(file, person / "linked/state.json"));
    EXPECT_TRUE(Files::exists(person / "elsewhere/state.json"));
    ASSERT_TRUE(Files::rename(person / "linked/state.json", file));
    if (!asRoot()) {
        GTEST_SKIP() << "another user's folder needs root to be made";
    }
    const fs::path theirs = person / "theirs";
    folderMode(theirs, 0777);
    ASSERT_EQ(::chown(theirs.c_str(), otherUser, otherGroup), 0);
    fs::create_directory_symlink(theirs, person / "link");
    for (auto moved : {Files::rename(file, person / "link/state.json"),
                       Files::moveExclusive(file, person / "link/state.json"),
                       Files::exchange(file, person / "link/state.json")}) {
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().standing, Standing::otherUsersFolder);
        EXPECT_EQ(moved.error().path, theirs);
    }
    std::ofstream(theirs / "theirs.json") << "{}";
    EXPECT_FALSE(Files::rename(person / "link/theirs.json", person / "mine/theirs.json"));
    EXPECT_FALSE(Files::setAside(person / "link/theirs.json"));
    EXPECT_TRUE(Files::exists(file));
    EXPECT_EQ(Files::list(theirs).value(), std::vector<std::string>{"theirs.json"});
}

// What is missing on the way is made private; what stands is taken as it is, its mode kept.
TEST_F(OwnFolderTest, MissingFoldersAreMadePrivateAndAFileOpensInItsFolder) {
    const fs::path folder = person / "Library/Application Support/Marlet/Meetings";
    EXPECT_TRUE(OwnFolder::open(folder).error().isNotFound()) << "not made unless asked";
    ASSERT_TRUE(OwnFolder::open(folder, OwnFolder::Missing::make));
    for (fs::path at = folder; at != person; at = at.parent_path()) {
        EXPECT_EQ(modeOf(at), 0700u) << at;
    }
    ::chmod((person / "Library").c_str(), 0755);
    ASSERT_TRUE(OwnFolder::open(folder, OwnFolder::Missing::make));
    EXPECT_EQ(modeOf(person / "Library"), 0755u);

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
    const fs::path elsewhere = home.path() / "elsewhere";
    ASSERT_TRUE(Files::createPrivateFolder(elsewhere));
    fs::create_directory_symlink(elsewhere, home.path() / "linked-home");
    Environment::current().set("HOME", (home.path() / "linked-home").string());
    ASSERT_TRUE(OwnFolder::open(home.path() / "linked-home/Library", OwnFolder::Missing::make));
    EXPECT_TRUE(fs::is_directory(elsewhere / "Library")) << "the home is the person's, link or not";
    EXPECT_TRUE(OwnFolder::walksFromHome(home.path() / "linked-home/Library"));
    EXPECT_FALSE(OwnFolder::walksFromHome(home.path() / "outside"));

    fs::create_directory_symlink(elsewhere, home.path() / "outside");
    ASSERT_TRUE(OwnFile::append(home.path() / "outside/file", "x"));
    EXPECT_TRUE(Files::exists(elsewhere / "file"));
    // Missing folders outside are made too, private, and one made twice is no failure.
    ASSERT_TRUE(OwnFolder::open(home.path() / "outside/a/b", OwnFolder::Missing::make));
    EXPECT_EQ(modeOf(elsewhere / "a/b"), 0700u);
    EXPECT_TRUE(OwnFolder::open(home.path() / "outside/a/b", OwnFolder::Missing::make));
    EXPECT_TRUE(OwnFolder::open(home.path() / "outside/c").error().isNotFound()) << "not made unless asked";
}

// A program without the platform's home walks from HOME of its own process, and without that from the
// user database's home, never from no home at all.
TEST_F(OwnFolderTest, WithoutThePlatformsHomeTheProcessesHomeIsTakenElseTheUserDatabases) {
    const char* set = std::getenv("HOME");
    const std::optional<std::string> saved = set ? std::optional<std::string>(set) : std::nullopt;
    OwnFolder::useHome(nullptr);
    ::setenv("HOME", person.c_str(), 1);
    EXPECT_EQ(OwnFolder::home(), person);
    ::unsetenv("HOME");
    const passwd* user = ::getpwuid(::geteuid());
    const fs::path database = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    EXPECT_EQ(OwnFolder::home(), database);
    EXPECT_FALSE(OwnFolder::home().empty());
    if (saved) {
        ::setenv("HOME", saved->c_str(), 1);
    }
    OwnFolder::useHome(&Files::home);
}
