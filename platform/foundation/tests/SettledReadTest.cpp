#include "platform/foundation/SettledRead.hpp"

#include "platform/runtime/Thread.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/ForeignWrites.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>

using namespace marlet::platform;
using marlet::testing::ForeignWriter;
using marlet::testing::readBack;
using ReadKind = SettledRead::Found::Kind;
namespace fs = std::filesystem;

namespace {

class SettledReadTest : public marlet::testing::TempHomeTest {
protected:
    fs::path file = home.path() / "state.json";
    fs::path copy = home.path() / "state.last-good.json";
    SettledRead::Options options{
        file, 1 << 20, [](std::string_view text) { return text.starts_with("{") && text.ends_with("}"); }};

    std::vector<std::string> setAsideNames() const {
        std::vector<std::string> names;
        for (const auto& name : Files::list(home.path()).value_or(std::vector<std::string>{})) {
            if (Files::isSetAsideName(name, file)) {
                names.push_back(name);
            }
        }
        return names;
    }
    // Moves the clock on until the watch has told `settled`, far past any pause of a writer.
    void untilSettled(const std::optional<SettledRead::Found>& settled) {
        for (int step = 0; step < 40 && !settled; ++step) {
            clock.advance(SettledRead::quiet);
        }
    }
};

} // namespace

// Each way another program writes the file, met in the middle: the read takes nothing of the half-made
// file, gives the last good copy, and the watch tells what the writer wrote once it is done. The file
// that ends in garbage is set aside only once it stayed so; nothing else is.
TEST_F(SettledReadTest, AReadInTheMiddleOfEachForeignWriteWaitsForItsEnd) {
    const std::string before = R"({"before": 1})";
    const std::string written = R"({"theirs": "a whole file of theirs"})";
    for (const auto& write : marlet::testing::foreignWrites()) {
        SCOPED_TRACE(write.name);
        for (const auto& name : setAsideNames()) {
            ASSERT_TRUE(Files::remove(home.path() / name));
        }
        ASSERT_TRUE(Files::writeAtomically(file, before));
        SettledRead read(options);
        ASSERT_TRUE(read.read().is(ReadKind::decoded));
        EXPECT_EQ(readBack(copy).value(), before);

        ForeignWriter writer;
        ASSERT_TRUE(write.begin(writer, file, written, clock));
        auto middle = read.read();
        if (write.name == "replaces it by a rename") {
            EXPECT_TRUE(middle.is(ReadKind::decoded));
            EXPECT_EQ(middle.text, written);
            continue;
        }
        ASSERT_TRUE(middle.is(ReadKind::unsettled));
        EXPECT_EQ(middle.lastGood, before);
        std::optional<SettledRead::Found> settled;
        read.whenSettled([&](const SettledRead::Found& found) { settled = found; });
        ASSERT_TRUE(write.finish(writer, file, written, clock));
        untilSettled(settled);
        ASSERT_TRUE(settled);
        if (write.endsInGarbage) {
            ASSERT_TRUE(settled->is(ReadKind::setAside));
            EXPECT_EQ(settled->lastGood, before);
            EXPECT_EQ(settled->setAside, home.path() / "state.corrupt-1.json");
            EXPECT_EQ(readBack(settled->setAside).value(), marlet::testing::foreignGarbage);
            EXPECT_FALSE(Files::exists(file));
            continue;
        }
        ASSERT_TRUE(settled->is(ReadKind::decoded)) << static_cast<int>(settled->kind);
        EXPECT_EQ(settled->text, written);
        EXPECT_EQ(readBack(file).value(), written);
        EXPECT_EQ(readBack(copy).value(), written) << "what decoded is the last good copy";
        EXPECT_TRUE(setAsideNames().empty());
    }
}

// A file that stays as it is settles after a quiet moment of the clock; one another process holds open
// to write, only after the longer one, however long it keeps still.
TEST_F(SettledReadTest, AnUndecodableFileSettlesOnceItStaysAsItIs) {
    struct Case {
        const char* name;
        bool held;
        double settlesAfter;
    } cases[] = {{"nothing holds it", false, SettledRead::quiet},
                 {"a writer holds it open", true, SettledRead::heldQuiet}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)Files::remove(home.path() / "state.corrupt-1.json");
        ForeignWriter writer;
        ASSERT_TRUE(c.held ? writer.hold(file) && writer.writeHeld("{half") : writer.write(file, "{half"));
        SettledRead read(options);
        std::optional<SettledRead::Found> settled;
        ASSERT_TRUE(read.read().is(ReadKind::unsettled));
        read.whenSettled([&](const SettledRead::Found& found) { settled = found; });
        const double start = clock.uptime();
        while (!settled && clock.uptime() - start < 2 * SettledRead::heldQuiet) {
            clock.advance(SettledRead::quiet);
            EXPECT_TRUE(settled || Files::exists(file)) << "no file is moved before it settles";
        }
        ASSERT_TRUE(settled);
        EXPECT_TRUE(settled->is(ReadKind::setAside));
        EXPECT_GE(clock.uptime() - start, c.settlesAfter);
        EXPECT_LT(clock.uptime() - start, c.settlesAfter + 2 * SettledRead::quiet);
        if (c.held) {
            EXPECT_TRUE(writer.closeHeld());
        }
    }
}

// Before a write the file is looked at whole: the version last read or written is no change, and any
// other version is, also one of the same size and time made in place.
TEST_F(SettledReadTest, AChangeIsAnyOtherVersionThanTheOneReadOrWritten) {
    ASSERT_TRUE(Files::writeAtomically(file, R"({"a": 1})"));
    SettledRead read(options);
    ASSERT_TRUE(read.read().is(ReadKind::decoded));
    EXPECT_FALSE(read.changed());

    auto identity = Files::writeAtomically(file, R"({"a": 2})");
    ASSERT_TRUE(identity);
    read.wrote(*identity, R"({"a": 2})");
    EXPECT_FALSE(read.changed()) << "its own write";
    EXPECT_EQ(readBack(copy).value(), R"({"a": 2})");
    // A write that does not read back as written (another program's came right after) is no copy.
    read.wrote(*identity, R"({"a": "not what the file holds"})");
    EXPECT_EQ(readBack(copy).value(), R"({"a": 2})");
    read.wrote(*identity, R"({"a": 2})");

    // Same size, same inode, and its time put back: only the content tells.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ForeignWriter writer;
    ASSERT_TRUE(writer.write(file, R"({"a": 3})"));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto changed = read.changed();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->is(ReadKind::decoded));
    EXPECT_EQ(changed->text, R"({"a": 3})");
    EXPECT_FALSE(read.changed()) << "once read, it is the version compared with";

    ASSERT_TRUE(Files::remove(file));
    changed = read.changed();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->is(ReadKind::missing));
    EXPECT_FALSE(read.changed());
    // Something that cannot be read where nothing was is a change too, and nothing to write over.
    marlet::testing::FifoInPlace fifo(file);
    changed = read.changed();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->is(ReadKind::unreadable));
}

// The last good copy: a launch that finds the file undecodable gets it, a copy that does not decode
// is none, and a person's deletion of what the store held takes it away.
TEST_F(SettledReadTest, TheLastGoodCopyIsWhatAnUndecodableFileFallsBackTo) {
    ASSERT_TRUE(Files::writeAtomically(file, "{"));
    EXPECT_EQ(SettledRead(options).read().lastGood, std::nullopt) << "no copy yet";

    ASSERT_TRUE(Files::writeAtomically(copy, "{kept}"));
    EXPECT_EQ(SettledRead(options).read().lastGood, "{kept}");
    ASSERT_TRUE(Files::writeAtomically(copy, "not one of ours"));
    EXPECT_EQ(SettledRead(options).read().lastGood, std::nullopt);

    ASSERT_TRUE(Files::writeAtomically(file, "{fine}"));
    SettledRead read(options);
    ASSERT_TRUE(read.read().is(ReadKind::decoded));
    EXPECT_EQ(readBack(copy).value(), "{fine}");
    read.forgetLastGood();
    EXPECT_FALSE(Files::exists(copy));

    // Another application's file is only read: no copy is made of it, and it is not watched.
    ASSERT_TRUE(read.read(SettledRead::Whose::others).is(ReadKind::decoded));
    EXPECT_FALSE(Files::exists(copy));
}

// What cannot be read is no file in the middle of a write: told at once, never watched, never moved.
TEST_F(SettledReadTest, AnUnreadableFileIsToldAtOnceAndLeftWhereItIs) {
    marlet::testing::FifoInPlace fifo(file);
    SettledRead read(options);
    auto found = read.read();
    EXPECT_TRUE(found.is(ReadKind::unreadable));
    ASSERT_TRUE(found.error);
    std::atomic<bool> settled = false;
    Thread waiting("settle", [&] {
        EXPECT_TRUE(read.settle().is(ReadKind::unreadable));
        settled = true;
    });
    waiting.join();
    EXPECT_TRUE(settled);
    clock.advance(10 * SettledRead::quiet);
    EXPECT_TRUE(setAsideNames().empty());
}

// The main thread never waits: there `settle` gives what it found. Off it, `settle` waits for the
// clock, and the end of the object or of the platform ends the wait.
TEST_F(SettledReadTest, OnlyAThreadOffTheMainOneWaitsForTheFileToSettle) {
    ASSERT_TRUE(Files::writeAtomically(file, ""));
    SettledRead read(options);
    EXPECT_TRUE(read.settle().is(ReadKind::unsettled));

    std::optional<SettledRead::Found> found;
    std::atomic<bool> done = false;
    Thread waiting("settle", [&] {
        found = read.settle();
        done = true;
    });
    clock.runUntilIdle();
    EXPECT_FALSE(done);
    ASSERT_TRUE(Files::writeAtomically(file, "{late}"));
    clock.advance(SettledRead::quiet);
    waiting.join();
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->is(ReadKind::decoded));
    EXPECT_EQ(found->text, "{late}");

    ASSERT_TRUE(Files::writeAtomically(file, "{"));
    auto ended = std::make_unique<SettledRead>(options);
    done = false;
    Thread ending("settle", [&] {
        found = ended->settle();
        done = true;
    });
    clock.runUntilIdle();
    EXPECT_FALSE(done);
    bool told = false;
    ended->whenSettled([&](const SettledRead::Found&) { told = true; });
    ended.reset();
    ending.join();
    EXPECT_TRUE(found->is(ReadKind::unsettled)) << "the end of the watch, not a settled file";
    clock.advance(10 * SettledRead::quiet);
    EXPECT_FALSE(told);
    EXPECT_TRUE(Files::exists(file));

    // A store that goes while what it reads lives on ends the watch: nothing is told after it.
    SettledRead kept(options);
    ASSERT_TRUE(kept.read().is(ReadKind::unsettled));
    kept.whenSettled([&](const SettledRead::Found&) { told = true; });
    kept.endWatch();
    clock.advance(10 * SettledRead::quiet);
    EXPECT_FALSE(told);
    EXPECT_TRUE(Files::exists(file)) << "nor is anything set aside";
}
