/*
 * Runs the file functions against a real temporary home folder and then looks at the disk:
 * contents, mode bits and the names left behind. A call gives a value or an error, and the error
 * keeps apart a code from the system and a refusal the functions decide on themselves. Many
 * failure cases check the error and also that the files around it are as they were. Checks that
 * need another user's file run under root and are skipped otherwise, and one test forks a child
 * that is killed in the middle of a write.
 */
#include "platform/foundation/Files.hpp"

#include "platform/foundation/Environment.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace marlet::platform;
using marlet::testing::modeOf;
using marlet::testing::readBack;
namespace fs = std::filesystem;

namespace {

class FilesTest : public marlet::testing::TempHomeTest {};

// The read limit, 1 MiB, for checks that are not about size; it is far above what they read.
constexpr std::size_t anySize = 1 << 20;

} // namespace

TEST_F(FilesTest, AtomicWriteReplacesContentsPrivatelyAndLeavesNoTemporaryFile) {
    fs::path file = home.path() / "state.json";
    ASSERT_TRUE(Files::writeAtomically(file, "first"));
    ASSERT_TRUE(Files::writeAtomically(file, "second"));
    EXPECT_EQ(Files::read(file, anySize).value(), "second");
    EXPECT_EQ(modeOf(file), 0600u);
    // The listing has to match exactly, so a temporary file left by either write would show up
    // here.
    EXPECT_EQ(Files::list(home.path()).value(), std::vector<std::string>{"state.json"});

    // The file stands at 0600 from the writes before. The mode asked for in this call wins over
    // that of the file being replaced.
    ASSERT_TRUE(Files::writeAtomically(file, "shared", 0644));
    EXPECT_EQ(modeOf(file), 0644u);
}

TEST_F(FilesTest, AtomicWriteThatFailsKeepsTheOldContents) {
    fs::path file = home.path() / "state.json";
    ASSERT_TRUE(Files::writeAtomically(file, "kept"));
    // A folder in the way of the rename.
    fs::path blocked = home.path() / "folder";
    // Making the child makes its parent too, so a folder with something in it stands where the
    // file should go.
    ASSERT_TRUE(Files::createPrivateFolder(blocked / "child"));
    auto failed = Files::writeAtomically(blocked, "new");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, EISDIR);
    // The failing step is the rename, so the temporary file had already been written by then. The
    // listing below shows that it was cleared away after the failure.
    EXPECT_EQ(failed.error().operation, "rename");
    EXPECT_EQ(Files::list(home.path()).value(), (std::vector<std::string>{"folder", "state.json"}));

    // A missing parent folder is reported as not found; the write does not make it.
    auto missing = Files::writeAtomically(home.path() / "nowhere" / "state.json", "x");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isNotFound());
    EXPECT_EQ(Files::read(file, anySize).value(), "kept");
}

TEST_F(FilesTest, PrivateCreateIsExclusiveAndNeverFollowsLinks) {
    fs::path file = home.path() / "port";
    ASSERT_TRUE(Files::createPrivate(file, "8911"));
    EXPECT_EQ(modeOf(file), 0600u);
    // The second create fails and leaves the first contents alone: "8911" is still there, not "1".
    EXPECT_EQ(Files::createPrivate(file, "1").error().code, EEXIST);
    EXPECT_EQ(Files::read(file, anySize).value(), "8911");

    fs::path target = home.path() / "target";
    fs::path link = home.path() / "link";
    fs::create_symlink(target, link);
    // The link dangles, so a create that followed it would succeed and make the target. The link
    // itself counts as the name being taken, hence EEXIST.
    EXPECT_EQ(Files::createPrivate(link, "x").error().code, EEXIST);
    EXPECT_FALSE(Files::exists(target));
    // Appending through a link is refused as well.
    EXPECT_EQ(Files::append(link, "x").error().code, ELOOP);
    EXPECT_FALSE(Files::exists(target));
}

TEST_F(FilesTest, PrivateFoldersAreMadeWithParentsAndTightenedOnlyWhenAsked) {
    fs::path deep = home.path() / "a" / "b" / "c";
    ASSERT_TRUE(Files::createPrivateFolder(deep));
    // The parents made on the way are as private as the folder asked for.
    EXPECT_EQ(modeOf(home.path() / "a"), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    ASSERT_TRUE(Files::createPrivateFolder(deep)); // already there

    fs::path open = home.path() / "open";
    // The chmod after this sets 0755 whatever the umask took from mkdir's mode, so that the two
    // calls below start from a known mode.
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ::chmod(open.c_str(), 0755);
    // By default a folder that is already there counts as success and keeps its mode, here 0755.
    // Tightening has to be asked for, as in the next call.
    ASSERT_TRUE(Files::createPrivateFolder(open));
    EXPECT_EQ(modeOf(open), 0755u);
    ASSERT_TRUE(Files::createPrivateFolder(open, Files::ExistingFolder::tightenMode));
    EXPECT_EQ(modeOf(open), 0700u);

    // Below the home the person's own link leads to their folder: what is made goes there, and the
    // folder it reaches is tightened as the folder itself would be.
    fs::path shared = home.path() / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ::chmod(shared.c_str(), 0755);
    fs::create_directory_symlink(shared, home.path() / "link");
    ASSERT_TRUE(Files::createPrivateFolder(home.path() / "link"));
    EXPECT_EQ(modeOf(shared), 0755u);
    ASSERT_TRUE(Files::createPrivateFolder(home.path() / "link" / "sub"));
    EXPECT_EQ(modeOf(shared / "sub"), 0700u);
    ASSERT_TRUE(Files::createPrivateFolder(home.path() / "link", Files::ExistingFolder::tightenMode));
    EXPECT_EQ(modeOf(shared), 0700u);
    ::chmod(shared.c_str(), 0755);
    // Outside it (the home now one folder down) the link counts as the folder, but its target's mode
    // is never changed through it.
    Environment::current().set("HOME", (home.path() / "person").string());
    // The same link as above, now outside the home. Without tightening it is accepted as an
    // existing folder; with tightening it is refused with ELOOP, and the 0755 checked below shows
    // that the target was not touched.
    ASSERT_TRUE(Files::createPrivateFolder(home.path() / "link"));
    EXPECT_EQ(
        Files::createPrivateFolder(home.path() / "link", Files::ExistingFolder::tightenMode).error().code,
        ELOOP);
    EXPECT_EQ(modeOf(shared), 0755u);
    // Puts the home back, so the remaining checks run below it again.
    Environment::current().set("HOME", home.path().string());

    ASSERT_TRUE(Files::createPrivate(home.path() / "file", ""));
    // A regular file in the way gives ENOTDIR both as the last part of the path and as a parent in
    // the middle of it.
    EXPECT_EQ(Files::createPrivateFolder(home.path() / "file").error().code, ENOTDIR);
    EXPECT_EQ(Files::createPrivateFolder(home.path() / "file" / "sub").error().code, ENOTDIR);
}

TEST_F(FilesTest, AppendAndTailRead) {
    fs::path log = home.path() / "marlet.log";
    ASSERT_TRUE(Files::append(log, "one\n"));
    ASSERT_TRUE(Files::append(log, "two\n"));
    EXPECT_EQ(modeOf(log), 0600u);
    EXPECT_EQ(Files::read(log, anySize).value(), "one\ntwo\n");
    // The log holds 8 bytes, so a tail of 4 is the second line. A tail longer than the file gives
    // all of it, and a tail of 0 gives an empty string and no error.
    EXPECT_EQ(Files::readTail(log, 4).value(), "two\n");
    EXPECT_EQ(Files::readTail(log, 100).value(), "one\ntwo\n");
    EXPECT_EQ(Files::readTail(log, 0).value(), "");
    EXPECT_TRUE(Files::readTail(home.path() / "missing", 4).error().isNotFound());

    // What is no regular file is refused at once: a FIFO without a reader would hold the append.
    ASSERT_EQ(::mkfifo((home.path() / "fifo").c_str(), 0600), 0);
    // /dev/null would take the write without trouble, so it is the kind of file, and not a failing
    // write, that gets it refused.
    for (const fs::path& other : {home.path() / "fifo", fs::path("/dev/null")}) {
        auto appended = Files::append(other, "x");
        ASSERT_FALSE(appended) << other;
        EXPECT_EQ(appended.error().refusal, FileError::Refusal::notRegularFile) << other;
    }
}

TEST_F(FilesTest, ReadTakesOnlyARegularFileWithinTheCallersSize) {
    using Refusal = FileError::Refusal;
    fs::path exact = home.path() / "exact";
    ASSERT_TRUE(Files::createPrivate(exact, std::string(100, 'x')));
    // The limit is inclusive: 100 bytes are read under a limit of 100, while the first case below
    // refuses the same file under 99.
    EXPECT_EQ(Files::read(exact, 100).value(), std::string(100, 'x'));
    EXPECT_EQ(Files::readTail(exact, 100).value(), std::string(100, 'x'));
    fs::path sparse = home.path() / "sparse";
    ASSERT_TRUE(Files::createPrivate(sparse, ""));
    // Gives the file a size of 4 GiB without writing any data. The shift is done in uintmax_t
    // because 1 << 32 would not fit an int.
    fs::resize_file(sparse, std::uintmax_t{1} << 32);
    fs::create_symlink("/dev/zero", home.path() / "zero");
    fs::create_directory(home.path() / "folder");
    marlet::testing::FifoInPlace fifo(home.path() / "fifo");

    // One read that has to be refused: the path, the limit it is read under and the refusal
    // expected. A path may be a link, in which case what it leads to decides.
    struct Case {
        const char* name;
        fs::path path;
        std::size_t maxBytes;
        Refusal refusal;
    } cases[] = {
        {"one byte over", exact, 99, Refusal::tooLarge},
        {"larger than it says it is", sparse, 1 << 20, Refusal::tooLarge},
        // Its size reads as 0 until it is read.
        {"grows as it is read", "/proc/self/status", 10, Refusal::tooLarge},
        {"a device behind a link", home.path() / "zero", 1 << 20, Refusal::notRegularFile},
        {"a folder", home.path() / "folder", 1 << 20, Refusal::notRegularFile},
        {"a FIFO without a writer", fifo.path(), 1 << 20, Refusal::notRegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = Files::read(c.path, c.maxBytes);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().refusal, c.refusal);
        // A refusal carries no system code, so a caller can tell "we will not read this" from "the
        // system could not", and neither looks like a missing file.
        EXPECT_EQ(read.error().code, 0) << "no error of the system's";
        EXPECT_FALSE(read.error().isNotFound());
        // The error names the path the caller gave, even where a link led elsewhere: the case of
        // the device reports the link and not /dev/zero.
        EXPECT_EQ(read.error().path, c.path);
    }
    EXPECT_EQ(Files::read(fifo.path(), 1 << 20).error().message(),
              "read " + fifo.path().string() + ": not a regular file");
    // The tail read refuses by kind of file as the full read does, directly and through a link.
    EXPECT_EQ(Files::readTail(fifo.path(), 10).error().refusal, Refusal::notRegularFile);
    fs::create_symlink("/dev/null", home.path() / "null");
    EXPECT_EQ(Files::readTail(home.path() / "null", 10).error().refusal, Refusal::notRegularFile);
    EXPECT_TRUE(Files::read(home.path() / "missing", 10).error().isNotFound());
}

TEST_F(FilesTest, AFileWithoutReadPermissionIsUnreadableNotMissing) {
    fs::path locked = home.path() / "locked.json";
    ASSERT_TRUE(Files::createPrivate(locked, "{}"));
    ASSERT_TRUE(Files::setMode(locked, 0));
    // Root reads a file whatever its mode, so ordinary access has to be in force for the read to
    // fail. It comes after the setup, which needs no such limit.
    marlet::testing::OrdinaryFileAccess ordinary;
    auto read = Files::read(locked, 1 << 20);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, EACCES);
    // A caller that took this for a missing file might start afresh and write over data that is
    // still there.
    EXPECT_FALSE(read.error().isNotFound());
    EXPECT_EQ(read.error().reason(), "Permission denied");
}

TEST_F(FilesTest, AnOwnFileReadRefusesLinksSecondNamesAndOtherUsersFiles) {
    using Refusal = FileError::Refusal;
    fs::path file = home.path() / "record.json";
    ASSERT_TRUE(Files::createPrivate(file, "{}"));
    EXPECT_EQ(Files::read(file, 10, Files::Accept::ownFile).value(), "{}");
    fs::create_symlink(file, home.path() / "link");
    // The three ways to read one link: ownFile refuses it, throughOwnLinks follows it because this
    // user made it, and the default follows it too.
    EXPECT_EQ(Files::read(home.path() / "link", 10, Files::Accept::ownFile).error().code, ELOOP);
    EXPECT_EQ(Files::read(home.path() / "link", 10, Files::Accept::throughOwnLinks).value(), "{}");
    EXPECT_EQ(Files::read(home.path() / "link", 10).value(), "{}");
    // The file now has two names. Its own path is unchanged and no symbolic link is involved, yet
    // ownFile refuses it, while the default read takes no notice.
    fs::create_hard_link(file, home.path() / "second");
    EXPECT_EQ(Files::read(file, 10, Files::Accept::ownFile).error().refusal, Refusal::notOwnFile);
    EXPECT_EQ(Files::read(file, 10).value(), "{}");
    if (::geteuid() == 0) {
        fs::path foreign = home.path() / "foreign.json";
        ASSERT_TRUE(Files::createPrivate(foreign, "{}"));
        // The name is plain and there is no second link, so the owner is the one thing left for
        // ownFile to object to. Changing it needs root.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_EQ(Files::read(foreign, 10, Files::Accept::ownFile).error().refusal, Refusal::notOwnFile);
    }
}

// A link in a store's file's own name is the person's choice of where the file lives (a dotfiles
// manager's): a write that follows it replaces the file it names, in that file's folder, and the link
// stays; a read of a store's file goes the same way. Another user's link, a chain past the 40 links the
// system follows, and a link to something that is no regular file are refused, and nothing is written behind
// them.
TEST_F(FilesTest, AWriteGoesThroughThePersonsOwnLinkInTheFilesNameAndNoOneElses) {
    const fs::path dotfiles = home.path() / "dotfiles";
    const fs::path file = home.path() / "Preferences" / "com.marlet.json";
    // A case sets up the link and says how it should end. With written set, the save must succeed
    // and land there; without it, the save must be refused.
    struct Form {
        const char* name;
        fs::path target;                           // what the link in the file's name holds
        std::optional<fs::path> chained;           // a link of the person's that it leads through
        std::optional<fs::path> written;           // none: refused
        std::optional<uid_t> owner = std::nullopt; // the link's, when not the person's
        int refusedWith = 0;                       // the error of a refusal, where it names one
    } forms[] = {
        {"an absolute link to a file elsewhere", dotfiles / "marlet.json", {}, dotfiles / "marlet.json"},
        {"a relative link that climbs out of its folder",
         "../dotfiles/marlet.json",
         {},
         dotfiles / "marlet.json"},
        {"a link to a link of the person's", dotfiles / "chain.json", dotfiles / "marlet.json",
         dotfiles / "marlet.json"},
        {"a link to a file not made yet, in a folder that is",
         dotfiles / "new.json",
         {},
         dotfiles / "new.json"},
        {"a loop of links", dotfiles / "loop.json", file, {}, std::nullopt, ELOOP},
        {"a link to a folder", dotfiles, {}, {}},
        {"a link to a file in a folder that is not there", home.path() / "unmounted" / "marlet.json", {}, {}},
        {"another user's link", dotfiles / "marlet.json", {}, {}, 4242, EACCES},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        if (form.owner && ::geteuid() != 0) {
            continue; // only root makes another user's link
        }
        // Each case starts from fresh folders, since the one before left its links and perhaps a
        // changed marlet.json.
        ASSERT_TRUE(Files::removeAll(dotfiles));
        ASSERT_TRUE(Files::removeAll(file.parent_path()));
        ASSERT_TRUE(Files::createPrivateFolder(file.parent_path()));
        ASSERT_TRUE(Files::createPrivateFolder(dotfiles));
        ASSERT_TRUE(Files::writeAtomically(dotfiles / "marlet.json", "theirs"));
        // The target goes into the link as it stands, so "../dotfiles/marlet.json" is resolved
        // from the Preferences folder the link is in.
        fs::create_symlink(form.target, file);
        if (form.chained) {
            // Places a second link where the first one points. In the loop case it leads back to
            // the file's own name, so the two links go round until ELOOP.
            fs::create_symlink(*form.chained, form.target);
        }
        if (form.owner) {
            // lchown changes the owner of the link itself; chown would have gone through to
            // marlet.json.
            ASSERT_EQ(::lchown(file.c_str(), *form.owner, *form.owner), 0);
        }
        // Taken after the links are made and before the write, so any difference afterwards is the
        // write's doing, a leftover temporary file included.
        const auto listedBefore = Files::list(dotfiles).value();
        auto saved = Files::writeAtomically(file, "mine", Files::privateFileMode, nullptr,
                                            Files::LinkInName::followedWhenOwn);
        // symlink_status looks at the name without following it. A plain rename onto this name
        // would have put a regular file in the link's place.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << "the link stays";
        if (!form.written) {
            ASSERT_FALSE(saved);
            // A 0 here means that the case expects a refusal but does not say with which code.
            if (form.refusedWith != 0) {
                EXPECT_EQ(saved.error().code, form.refusedWith);
            }
            EXPECT_EQ(Files::list(dotfiles).value(), listedBefore) << "nothing written behind it";
            EXPECT_EQ(readBack(dotfiles / "marlet.json").value(), "theirs");
            // A read by the same rule is refused as well, so reading and writing agree on which
            // links count.
            EXPECT_FALSE(Files::read(file, 10, Files::Accept::throughOwnLinks));
            continue;
        }
        ASSERT_TRUE(saved) << saved.error().message();
        EXPECT_EQ(readBack(*form.written).value(), "mine");
        EXPECT_EQ(modeOf(*form.written), 0600u);
        EXPECT_EQ(Files::read(file, 10, Files::Accept::throughOwnLinks).value(), "mine");
        // The link is alone in its folder, so no temporary file was left beside it.
        EXPECT_EQ(Files::list(file.parent_path()).value(), std::vector<std::string>{"com.marlet.json"});
    }
}

TEST_F(FilesTest, ExistenceListingRemovalAndSpace) {
    ASSERT_TRUE(Files::createPrivate(home.path() / "b", ""));
    ASSERT_TRUE(Files::createPrivateFolder(home.path() / "a"));
    fs::create_symlink(home.path() / "gone", home.path() / "dangling");

    // The names come back sorted and not in the order they were made: "b" was created first and is
    // listed second.
    EXPECT_EQ(Files::list(home.path()).value(), (std::vector<std::string>{"a", "b", "dangling"}));
    // Existence is asked of the link itself, so a link to nothing exists, though it is no
    // directory.
    EXPECT_TRUE(Files::exists(home.path() / "dangling"));
    EXPECT_FALSE(Files::isDirectory(home.path() / "dangling"));
    EXPECT_TRUE(Files::isDirectory(home.path() / "a"));
    EXPECT_FALSE(Files::isDirectory(home.path() / "b"));
    EXPECT_TRUE(Files::list(home.path() / "b").error().code == ENOTDIR);

    ASSERT_TRUE(Files::createPrivate(home.path() / "a" / "inner", ""));
    // remove takes a single entry and does not empty a folder first; it succeeds below once the
    // inner file is gone.
    EXPECT_EQ(Files::remove(home.path() / "a").error().code, ENOTEMPTY);
    EXPECT_TRUE(Files::remove(home.path() / "a" / "inner"));
    EXPECT_TRUE(Files::remove(home.path() / "a"));
    // Takes the link away although its target is not there.
    EXPECT_TRUE(Files::remove(home.path() / "dangling"));
    EXPECT_TRUE(Files::remove(home.path() / "b"));
    EXPECT_TRUE(Files::remove(home.path() / "b").error().isNotFound());
    EXPECT_TRUE(Files::list(home.path()).value().empty());

    EXPECT_GT(Files::freeSpace(home.path()).value(), 0u);
    EXPECT_TRUE(Files::freeSpace(home.path() / "missing").error().isNotFound());
}

// An exchange trades two folders whole, or, with one of them missing, moves nothing.
TEST_F(FilesTest, AnExchangeTradesBothPlacesOrNeither) {
    const fs::path one = home.path() / "one";
    const fs::path other = home.path() / "other";
    ASSERT_TRUE(Files::createPrivateFolder(one));
    ASSERT_TRUE(Files::createPrivateFolder(other));
    ASSERT_TRUE(Files::writeAtomically(one / "a", "1"));
    ASSERT_TRUE(Files::writeAtomically(other / "b", "2"));
    ASSERT_TRUE(Files::exchange(one, other));
    // The files went along with their folders: "b", written under other, is now found under one,
    // and "a" the other way round.
    EXPECT_EQ(Files::read(one / "b", anySize).value(), "2");
    EXPECT_EQ(Files::read(other / "a", anySize).value(), "1");

    EXPECT_EQ(Files::exchange(one, home.path() / "missing").error().code, ENOENT);
    // Still "b" from the first exchange, so the failed one moved nothing, nor did it make the
    // missing folder.
    EXPECT_EQ(Files::list(one).value(), std::vector<std::string>{"b"});
    EXPECT_FALSE(Files::exists(home.path() / "missing"));
}

TEST_F(FilesTest, AnExclusiveMoveNeverReplacesAndStatusDoesNotFollowLinks) {
    const fs::path from = home.path() / "a.wav";
    const fs::path to = home.path() / "b.wav";
    ASSERT_TRUE(Files::writeAtomically(from, "a"));
    ASSERT_TRUE(Files::writeAtomically(to, "b"));
    // A plain rename would have replaced b.wav without a word. The refused move leaves both files
    // in place, and the next move still finds its source.
    EXPECT_EQ(Files::moveExclusive(from, to).error().code, EEXIST);
    EXPECT_EQ(Files::read(to, anySize).value(), "b");
    ASSERT_TRUE(Files::moveExclusive(from, home.path() / "c.wav"));
    EXPECT_FALSE(Files::exists(from));
    EXPECT_EQ(Files::read(home.path() / "c.wav", anySize).value(), "a");

    fs::create_symlink(to, home.path() / "link.wav");
    EXPECT_EQ(Files::status(to)->kind, FileStatus::Kind::regular);
    EXPECT_TRUE(Files::status(to)->isOwnRegularFile());
    // The link leads to a file of this user's, but status describes the link, so it is not counted
    // as an own regular file.
    EXPECT_EQ(Files::status(home.path() / "link.wav")->kind, FileStatus::Kind::link);
    EXPECT_FALSE(Files::status(home.path() / "link.wav")->isOwnRegularFile());
    EXPECT_EQ(Files::status(home.path())->kind, FileStatus::Kind::directory);
    EXPECT_TRUE(Files::status(home.path() / "none").error().isNotFound());
    // Both ways of asking must give the same time, or a comparison between them would report a
    // change that did not happen.
    EXPECT_EQ(Files::status(to)->modifiedNanoseconds, FileIdentity::of(to).modifiedNanoseconds);
    ASSERT_TRUE(Files::writeAtomically(to, "four"));
    EXPECT_EQ(Files::status(to)->sizeBytes, 4);
    // The size of a symbolic link is the length of the path it holds, so it stays the same while
    // the file behind it grows from 1 byte to 4.
    EXPECT_EQ(Files::status(home.path() / "link.wav")->sizeBytes,
              static_cast<std::int64_t>(to.string().size()));
}

TEST_F(FilesTest, AnExecutableFileIsARegularFileThisProcessMayRun) {
    const auto file = temporaryFolder_.path() / "tool";
    // The stream is a temporary, so it is flushed and closed by the end of this line, before the
    // mode is changed.
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(Files::isExecutableFile(file));
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_TRUE(Files::isExecutableFile(file));
    // The owner may search this folder, which uses the same permission bit as running a file, so
    // the kind has to be checked along with the permission.
    EXPECT_FALSE(Files::isExecutableFile(temporaryFolder_.path())) << "a folder";
    EXPECT_FALSE(Files::isExecutableFile(file.string() + "-missing"));
}

TEST_F(FilesTest, SetAsideKeepsEveryEarlierCopy) {
    fs::path file = home.path() / "domain.json";
    ASSERT_TRUE(Files::createPrivate(file, "first"));
    // The number goes in front of the extension, so the copy keeps its .json ending. The next copy
    // gets 2 because 1 is taken.
    EXPECT_EQ(Files::setAside(file).value(), home.path() / "domain.corrupt-1.json");
    ASSERT_TRUE(Files::createPrivate(file, "second"));
    EXPECT_EQ(Files::setAside(file).value(), home.path() / "domain.corrupt-2.json");
    EXPECT_EQ(Files::read(home.path() / "domain.corrupt-1.json", anySize).value(), "first");
    // The file was moved and not copied, so a further call finds nothing to set aside.
    EXPECT_TRUE(Files::setAside(file).error().isNotFound());
    for (const char* aside : {"domain.corrupt-2.json", "domain.corrupt-109.json"}) {
        EXPECT_TRUE(Files::isSetAsideName(aside, file)) << aside;
    }
    // Each name misses the pattern in one way: no marker, no number, a letter after the number,
    // another extension, another file's name, or extra text in front.
    for (const char* other : {"domain.json", "domain.corrupt-.json", "domain.corrupt-1x.json",
                              "domain.corrupt-1.txt", "other.corrupt-1.json", "xdomain.corrupt-1.json"}) {
        EXPECT_FALSE(Files::isSetAsideName(other, file)) << other;
    }
}

TEST_F(FilesTest, HomeComesFromThePlatformEnvironmentAndErrorsNameThePath) {
    EXPECT_EQ(Files::home(), home.path());
    auto error = Files::read(home.path() / "missing.json", anySize).error();
    // The message is made of the failing operation, the path and the system's own words, in that
    // order.
    EXPECT_EQ(error.message(),
              "open " + (home.path() / "missing.json").string() + ": No such file or directory");
}

// A write killed midway leaves its temporary file, a copy of what it was writing; the sweep at the
// next launch takes such files of processes that are gone, and nothing else.
TEST_F(FilesTest, TheSweepRemovesWhatKilledWritesLeftAndNothingElse) {
    const fs::path folder = home.path() / "Keychains";
    const fs::path secrets = folder / "secrets.json";
    ASSERT_TRUE(Files::createPrivateFolder(folder / "deep"));
    ASSERT_TRUE(Files::writeAtomically(secrets, "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes 1 MiB under a limit of 4096 bytes, so the system stops it partway with
        // SIGXFSZ, whose default action ends the process. The core limit of 0 keeps that from
        // leaving a core file as well.
        const rlimit small{4096, 4096};
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &small);
        (void)Files::writeAtomically(secrets, std::string(1 << 20, 's'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the write returned, the child would have left through _exit(0) and this would fail, so a
    // kill during the write is certain.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ) << "killed in the middle of the write";
    auto names = Files::list(folder).value();
    // The leftover, the folder "deep" and secrets.json. The leftover comes first because the
    // listing is sorted and a dot sorts ahead of letters.
    ASSERT_EQ(names.size(), 3u);
    const fs::path leftover = folder / names[0];
    ASSERT_TRUE(names[0].starts_with(".secrets.json.tmp-")) << names[0];
    EXPECT_EQ(modeOf(leftover), 0600u) << "the copy of the secrets is private while it is there";

    // waitpid has already collected the child, so its id no longer belongs to a running process,
    // while this process's own id does.
    const std::string gone = std::to_string(child);
    const std::string running = std::to_string(::getpid());
    // Another live process (this one's parent) keeps its file too; a pid of ten digits is no pid.
    const std::string parent = std::to_string(::getppid());
    // The six that must stay: two with the ids of live processes, one without the leading dot, one
    // with a letter before the id, one with too many digits, and one that is a set-aside name.
    for (const std::string& name :
         {".secrets.json.tmp-" + running + "-7", ".secrets.json.tmp-" + parent + "-2",
          "secrets.json.tmp-" + gone + "-1", ".secrets.json.tmp-x" + gone + "-1",
          std::string(".secrets.json.tmp-1234567890-1"), std::string(".secrets.json.corrupt-1")}) {
        ASSERT_TRUE(Files::createPrivate(folder / name, "kept"));
    }
    // Nine digits still name a process, here one that cannot be running.
    ASSERT_TRUE(Files::createPrivate(folder / ".secrets.json.tmp-123456789-1", "gone"));
    // Its name marks it for removal, but it lies one folder down, so the first sweep passes it by
    // and the deeper one takes it. Its 3 bytes are what the second sweep reports.
    ASSERT_TRUE(Files::createPrivate(folder / "deep" / (".a.tmp-" + gone + "-0"), "abc"));
    fs::create_symlink(folder / "deep", folder / "link");

    // The killed write's leftover and the file with nine digits. Without a depth the sweep stays
    // in the folder itself.
    EXPECT_EQ(Files::sweepTemporaries(folder).files, 2);
    EXPECT_FALSE(fs::exists(leftover));
    const auto deep = Files::sweepTemporaries(folder, 1);
    EXPECT_EQ(deep.files, 1) << "a subfolder when asked, never through a link";
    EXPECT_EQ(deep.bytes, 3u);
    // The killed write had not reached the rename, so the old secrets are whole, and the sweeps
    // left them alone.
    EXPECT_EQ(Files::read(secrets, anySize).value(), "old");
    EXPECT_EQ(Files::list(folder).value().size(), 9u) << "the file, the folder, the link and the six others";
}
