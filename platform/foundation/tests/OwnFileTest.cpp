#include "platform/foundation/OwnFile.hpp"

#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/OddThings.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace marlet::platform;
using marlet::testing::modeOf;
using marlet::testing::OddThings;
using Kind = OddThings::Kind;
using Standing = FileError::Standing;
namespace fs = std::filesystem;

namespace {

const std::map<std::string, OwnFile::Mode> modes = {
    {"createNew", OwnFile::createNew},           {"appendLines", OwnFile::appendLines},
    {"appendExisting", OwnFile::appendExisting}, {"replaceContents", OwnFile::replaceContents},
    {"writeExisting", OwnFile::writeExisting},
};

// What the opener says of what stands at the path in each mode: the error's number and what it
// names there.
struct Verdict {
    bool opened = false;
    int code = 0;
    Standing standing = Standing::unknown;
    bool operator==(const Verdict&) const = default;
};

Verdict verdictOf(const FileResult<FileDescriptor>& opened) {
    return opened ? Verdict{true, 0, Standing::unknown}
                  : Verdict{false, opened.error().code, opened.error().standing};
}

Verdict expected(Kind kind, const OwnFile::Mode& mode) {
    if (kind == Kind::nothing) {
        return mode.createMissing ? Verdict{true} : Verdict{false, ENOENT};
    }
    if (mode.existing == OwnFile::Existing::refuse) {
        return {false, EEXIST}; // nothing at all may stand there, a link neither
    }
    switch (kind) {
    case Kind::fifo:
        return {false, ENXIO, Standing::fifo};
    case Kind::fifoWithReader:
        return {false, 0, Standing::fifo};
    case Kind::socket:
        return {false, ENXIO, Standing::socket};
    case Kind::device:
    case Kind::symbolicLink:
        return {false, ELOOP, Standing::symbolicLink};
    case Kind::hardLink:
        return {false, 0, Standing::fileWithSecondName};
    case Kind::folder:
        return {false, EISDIR, Standing::folder};
    case Kind::nothing:
        break;
    }
    return {};
}

// In a child of its own, which the test outlives should the open wait: 0 when the FIFO at the path
// was refused as the mode says.
[[maybe_unused]] const bool fifoOpen = marlet::testing::registerChildBody(
    "open a FIFO nobody reads", [](const std::vector<std::string>& arguments) {
        const auto& mode = modes.at(arguments.at(1));
        const auto opened = OwnFile::open(arguments.at(0), mode);
        return verdictOf(opened) == expected(Kind::fifo, mode) ? 0 : 1;
    });

class OwnFileTest : public marlet::testing::TempHomeTest {
protected:
    fs::path path = home.path() / "folder/own.log";
    OddThings things{home.path()};
};

TEST_F(OwnFileTest, OnlyARegularFileOfThisUserAloneIsOpenedAndWhatElseStandsThereIsLeftAsItIs) {
    for (const auto& [modeName, mode] : modes) {
        for (const Kind kind : OddThings::all) {
            SCOPED_TRACE(modeName + " over " + std::string(OddThings::name(kind)));
            things.put(kind, path);
            if (kind == Kind::fifo) {
                // An open takes milliseconds: the bound is for one that waits for a reader.
                EXPECT_TRUE(marlet::testing::exitedWith(
                    marlet::testing::endOfChild("open a FIFO nobody reads", {path.string(), modeName}, 20),
                    0));
            } else {
                auto opened = OwnFile::open(path, mode);
                EXPECT_EQ(verdictOf(opened), expected(kind, mode));
                if (opened) {
                    EXPECT_EQ(OwnFile::writeWhole(opened->get(), "line\n", path).value_or(0), 5u);
                }
            }
            EXPECT_TRUE(things.personsFileIsUntouched());
            EXPECT_EQ(things.readerGot(), "");
            EXPECT_EQ(fs::symlink_status(path).type(), kind == Kind::nothing && mode.createMissing
                                                           ? fs::file_type::regular
                                                           : OddThings::type(kind));
        }
    }
}

TEST_F(OwnFileTest, ARefusalNamesWhatStandsThere) {
    things.put(Kind::folder, path);
    auto refused = OwnFile::open(path, OwnFile::appendLines);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().refusal, FileError::Refusal::notRegularFile);
    EXPECT_EQ(refused.error().message(),
              "open " + path.string() + ": a folder is there, not a regular file of this user");
    things.put(Kind::hardLink, path);
    EXPECT_EQ(OwnFile::open(path, OwnFile::replaceContents).error().refusal, FileError::Refusal::notOwnFile);
    // The writers of whole contents tell the same refusal, and write nothing.
    for (const auto& written : {OwnFile::write(path, "x"), OwnFile::append(path, "x")}) {
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().refusal, FileError::Refusal::notOwnFile);
    }
    EXPECT_TRUE(things.personsFileIsUntouched());
    // A device at the path itself, not through a link.
    auto device = OwnFile::open("/dev/null", OwnFile::appendExisting);
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error().standing, Standing::device);
    if (::geteuid() == 0) {
        things.put(Kind::nothing, path);
        ASSERT_TRUE(OwnFile::write(path, "theirs"));
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        EXPECT_EQ(OwnFile::open(path, OwnFile::appendLines).error().standing, Standing::otherUsersFile);
        EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "theirs");
    }
}

TEST_F(OwnFileTest, AnOpenedFileWaitsForItsWritesAgainAndChangesModeOnlyWhenAsked) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(OwnFile::write(path, "kept\n"));
    fs::permissions(path, fs::perms(0644));
    auto kept = OwnFile::open(path, OwnFile::appendLines);
    ASSERT_TRUE(kept);
    EXPECT_EQ(::fcntl(kept->get(), F_GETFL) & O_NONBLOCK, 0) << "writes wait for the disk again";
    EXPECT_EQ(modeOf(path), 0644u);
    ASSERT_TRUE(OwnFile::open(path, OwnFile::appendLines, 0600));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "kept\n");

    const mode_t before = ::umask(077);
    ASSERT_TRUE(OwnFile::open(home.path() / "shared", OwnFile::createNew, 0644));
    ::umask(before);
    EXPECT_EQ(modeOf(home.path() / "shared"), 0644u) << "the mode asked for, whatever the umask";

    // A build's generated file is read by whoever runs it; a file of the person's stays private.
    ASSERT_TRUE(OwnFile::write(home.path() / "model.bin", "weights", OwnFile::readableByAll));
    EXPECT_EQ(modeOf(home.path() / "model.bin"), 0644u);
    ASSERT_TRUE(OwnFile::write(home.path() / "private", "kept"));
    EXPECT_EQ(modeOf(home.path() / "private"), 0600u);

    ASSERT_TRUE(OwnFile::write(path, "new"));
    EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "new");
    ASSERT_TRUE(OwnFile::append(path, "er"));
    EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "newer");
    // One opened to read as well (the instance lock, whose owner a second copy reads) does both.
    constexpr OwnFile::Mode readAndWrite{false, OwnFile::Existing::keep, false, true};
    auto both = OwnFile::open(path, readAndWrite);
    ASSERT_TRUE(both);
    char first = 0;
    EXPECT_EQ(::pread(both->get(), &first, 1, 0), 1);
    EXPECT_EQ(first, 'n');
    EXPECT_EQ(::pwrite(both->get(), "N", 1, 0), 1);
    EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "Newer");
    for (const std::string before : {"newer", "a"}) {
        ASSERT_TRUE(OwnFile::write(path, before));
        ASSERT_TRUE(OwnFile::write(path, ""));
        EXPECT_EQ(fs::file_size(path), 0u) << "what was there is emptied, to the last byte";
    }
    // A mode of nothing at all is a mode too.
    ASSERT_TRUE(OwnFile::open(path, OwnFile::appendLines, 0));
    EXPECT_EQ(modeOf(path), 0u);
    ASSERT_TRUE(OwnFile::open(home.path() / "closed", OwnFile::createNew, 0));
    EXPECT_EQ(modeOf(home.path() / "closed"), 0u);
}

// A volume that takes part of the bytes: the file is cut back to where they began, the failure says
// why, and the next write lands right after the last whole one.
TEST_F(OwnFileTest, AWriteTheVolumeTakesOnlyInPartLeavesNoneOfItsBytes) {
    fs::create_directories(path.parent_path());
    const auto withRoomFor = [&](rlim_t bytes, auto write) {
        const marlet::testing::FileSizeLimit full(fs::file_size(path) + bytes);
        return write();
    };
    for (const auto& [name, mode] :
         {std::pair{"appending", OwnFile::appendLines}, std::pair{"at its end", OwnFile::replaceContents}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(OwnFile::write(path, ""));
        auto file = OwnFile::open(path, mode);
        ASSERT_TRUE(file);
        ASSERT_EQ(OwnFile::writeWhole(file->get(), "first\n", path).value_or(0), 6u);
        auto part = withRoomFor(3, [&] { return OwnFile::writeWhole(file->get(), "second\n", path); });
        ASSERT_FALSE(part);
        EXPECT_EQ(part.error().code, EFBIG);
        EXPECT_TRUE(part.error().isOutOfSpace());
        EXPECT_EQ(fs::file_size(path), 6u);
        auto none = withRoomFor(0, [&] { return OwnFile::writeWhole(file->get(), "third\n", path); });
        EXPECT_FALSE(none);
        EXPECT_EQ(OwnFile::writeWhole(file->get(), "fourth\n", path).value_or(0), 13u);
        EXPECT_EQ(marlet::testing::readBack(path).value_or(""), "first\nfourth\n");
    }
    // The first byte of an empty file: nothing of the line stays either.
    ASSERT_TRUE(OwnFile::write(path, ""));
    auto empty = OwnFile::open(path, OwnFile::appendLines);
    ASSERT_TRUE(empty);
    EXPECT_EQ(OwnFile::writeWhole(empty->get(), "", path).value_or(1), 0u);
    EXPECT_FALSE(withRoomFor(1, [&] { return OwnFile::writeWhole(empty->get(), "line\n", path); }));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(OwnFile::writeWhole(empty->get(), "x", path).value_or(0), 1u);
    EXPECT_FALSE(withRoomFor(0, [&] { return OwnFile::write(path, "more"); }));
    EXPECT_FALSE(withRoomFor(0, [&] { return OwnFile::append(path, "more"); }));
}

} // namespace
