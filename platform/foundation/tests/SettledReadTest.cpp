#include "platform/foundation/SettledRead.hpp"

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/ForeignWrites.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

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
    // A file of the store's is braces around letters, one value each.
    SettledRead::Options options = [this] {
        SettledRead::Options made{file, 1 << 20, [](std::string_view text) {
                                      return text.starts_with("{") && text.ends_with("}");
                                  }};
        made.values = [](std::string_view text) { return text.size() - 2; };
        return made;
    }();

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
    static ino_t inodeOf(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

} // namespace

// Each way another program writes the file, met in the middle: a read writes nothing and takes
// nothing of a half-made file (it gives the last good copy), and once the writer is done the watch
// tells what it wrote. The file that ends in garbage is set aside only once it stayed so; a link of
// another user's is never read through; nothing else is moved.
TEST_F(SettledReadTest, AReadInTheMiddleOfEachForeignWriteWaitsForItsEnd) {
    using Ends = marlet::testing::ForeignWrite::Ends;
    const std::string before = "{before}";
    const marlet::testing::ForeignScene scene{file, "{a whole file of theirs}", "{}",
                                              home.path() / "dotfiles"};
    for (const auto& write : marlet::testing::foreignWrites()) {
        SCOPED_TRACE(write.name);
        for (const auto& name : Files::list(home.path()).value_or(std::vector<std::string>{})) {
            ASSERT_TRUE(Files::removeAll(home.path() / name));
        }
        SettledRead read(options);
        ASSERT_TRUE(read.read().is(ReadKind::missing));
        ASSERT_TRUE(read.write(before));
        ASSERT_NE(inodeOf(copy), inodeOf(file)) << "a file of its own, which no write in place reaches";

        ForeignWriter writer;
        ASSERT_TRUE(write.begin(writer, scene, clock));
        const auto listed = Files::list(home.path()).value();
        auto middle = read.read();
        EXPECT_EQ(Files::list(home.path()).value(), listed) << "a read writes nothing";
        if (middle.is(ReadKind::unsettled)) {
            EXPECT_EQ(middle.lastGood, before);
        }
        std::optional<SettledRead::Found> settled;
        ASSERT_TRUE(read.whenSettled([&](const SettledRead::Found& found) { settled = found; }));
        ASSERT_TRUE(write.finish(writer, scene, clock));
        untilSettled(settled);
        ASSERT_TRUE(settled);
        switch (write.ends) {
        case Ends::garbage:
            ASSERT_TRUE(settled->is(ReadKind::setAside));
            EXPECT_EQ(settled->lastGood, before);
            EXPECT_EQ(settled->setAside, home.path() / "state.corrupt-1.json");
            EXPECT_FALSE(Files::exists(file));
            break;
        case Ends::refused:
            EXPECT_TRUE(settled->is(ReadKind::unreadable));
            EXPECT_EQ(settled->error->standing, FileError::Standing::otherUsersLink);
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
            break;
        case Ends::theirs:
            ASSERT_TRUE(settled->is(ReadKind::decoded)) << static_cast<int>(settled->kind);
            EXPECT_EQ(settled->text, scene.text);
            EXPECT_EQ(readBack(file).value(), scene.text);
            EXPECT_TRUE(setAsideNames().empty());
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), write.linked);
            break;
        }
    }
}

// A file that stays as it is settles after a quiet moment of the clock; one another process holds open
// to write never settles undecodable under it, however long, and settles the quiet moment after the
// writer let go.
TEST_F(SettledReadTest, AnUndecodableFileSettlesOnceItStaysAsItIsWithNoWriterHoldingIt) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "a writer holds it open" : "nothing holds it");
        (void)Files::remove(home.path() / "state.corrupt-1.json");
        ForeignWriter writer;
        ASSERT_TRUE(held ? writer.hold(file) && writer.writeHeld("{half") : writer.write(file, "{half"));
        SettledRead read(options);
        std::optional<SettledRead::Found> settled;
        ASSERT_TRUE(read.read().is(ReadKind::unsettled));
        ASSERT_TRUE(read.whenSettled([&](const SettledRead::Found& found) { settled = found; }));
        if (held) {
            for (int minute = 0; minute < 10; ++minute) {
                clock.advance(60);
            }
            EXPECT_FALSE(settled) << "ten minutes held open";
            EXPECT_TRUE(Files::exists(file));
            EXPECT_TRUE(writer.closeHeld());
        }
        const double start = clock.uptime();
        untilSettled(settled);
        ASSERT_TRUE(settled);
        EXPECT_TRUE(settled->is(ReadKind::setAside));
        EXPECT_LE(clock.uptime() - start, 2 * SettledRead::quiet);
    }
}

// A version with fewer values than the last good copy may be a writer's first step ("{}" before the
// settings): it is not the file's yet, and only once it stayed so, with no writer holding it, is it
// taken. A version with as many is taken at once, and so is the store's own write that drops values.
TEST_F(SettledReadTest, FewerValuesThanTheLastGoodCopyAreTakenOnlyOnceTheyStaySo) {
    SettledRead read(options);
    ASSERT_TRUE(read.write("{abc}"));
    ForeignWriter writer;
    ASSERT_TRUE(writer.write(file, "{xyz}"));
    EXPECT_TRUE(read.read().is(ReadKind::decoded)) << "as many values as the copy";

    ASSERT_TRUE(writer.write(file, "{}"));
    auto first = read.read();
    ASSERT_TRUE(first.is(ReadKind::unsettled));
    EXPECT_EQ(first.lastGood, "{abc}");
    EXPECT_TRUE(read.changed()->is(ReadKind::unsettled)) << "a write waits for it";
    std::optional<SettledRead::Found> settled;
    ASSERT_TRUE(read.whenSettled([&](const SettledRead::Found& found) { settled = found; }));
    ASSERT_TRUE(writer.write(file, "{new}"));
    clock.advance(SettledRead::quiet);
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->text, "{new}") << "the writer's second step";

    settled.reset();
    ASSERT_TRUE(writer.hold(file) && writer.writeHeld("{}"));
    ASSERT_TRUE(read.read().is(ReadKind::unsettled));
    ASSERT_TRUE(read.whenSettled([&](const SettledRead::Found& found) { settled = found; }));
    clock.advance(10 * SettledRead::quiet);
    EXPECT_FALSE(settled) << "held open";
    ASSERT_TRUE(writer.closeHeld());
    untilSettled(settled);
    ASSERT_TRUE(settled);
    EXPECT_TRUE(settled->is(ReadKind::decoded));
    EXPECT_EQ(settled->text, "{}");
    EXPECT_TRUE(read.read().is(ReadKind::decoded)) << "once settled, it is the file's";

    // The store's own write of fewer values is its copy too: the next launch takes it.
    ASSERT_TRUE(read.write("{abcdefg}"));
    ASSERT_TRUE(read.write("{a}"));
    EXPECT_EQ(readBack(copy).value(), "{a}");
    EXPECT_TRUE(SettledRead(options).read().is(ReadKind::decoded));
}

// Before a write the file is looked at whole: the version last read or written is no change, and any
// other version is, also one of the same size and time made in place.
TEST_F(SettledReadTest, AChangeIsAnyOtherVersionThanTheOneReadOrWritten) {
    ASSERT_TRUE(Files::writeAtomically(file, "{a1}"));
    SettledRead read(options);
    ASSERT_TRUE(read.read().is(ReadKind::decoded));
    EXPECT_FALSE(read.changed());
    ASSERT_TRUE(read.write("{a2}"));
    EXPECT_FALSE(read.changed()) << "its own write";

    // Same size, same inode, and its time put back: only the content tells.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ForeignWriter writer;
    ASSERT_TRUE(writer.write(file, "{a3}"));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto changed = read.changed();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->is(ReadKind::decoded));
    EXPECT_EQ(changed->text, "{a3}");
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

// The last good copy is what the store last wrote, in a file of its own; no read makes one, and a
// person's deletion of what the store held takes it away. Another application's file is only read: no
// copy, no watch, no write.
TEST_F(SettledReadTest, TheLastGoodCopyIsWhatTheStoreLastWrote) {
    ASSERT_TRUE(Files::writeAtomically(file, "{"));
    EXPECT_EQ(SettledRead(options).read().lastGood, std::nullopt) << "no copy yet";
    ASSERT_TRUE(Files::writeAtomically(copy, "{kept}"));
    EXPECT_EQ(SettledRead(options).read().lastGood, "{kept}");
    ASSERT_TRUE(Files::writeAtomically(copy, "not one of ours"));
    EXPECT_EQ(SettledRead(options).read().lastGood, std::nullopt);

    ASSERT_TRUE(Files::writeAtomically(file, "{fine}"));
    SettledRead read(options);
    ASSERT_TRUE(read.read().is(ReadKind::decoded));
    EXPECT_EQ(readBack(copy).value(), "not one of ours") << "a read keeps nothing";
    ASSERT_TRUE(read.write("{finer}"));
    EXPECT_EQ(readBack(copy).value(), "{finer}");
    EXPECT_NE(inodeOf(copy), inodeOf(file));
    ForeignWriter writer;
    ASSERT_TRUE(writer.append(file, " a line"));
    EXPECT_EQ(SettledRead(options).read().lastGood, "{finer}") << "a line appended reaches no copy";
    read.forgetLastGood();
    EXPECT_FALSE(Files::exists(copy));

    SettledRead::Options theirs = options;
    theirs.whose = SettledRead::Whose::others;
    ASSERT_TRUE(Files::writeAtomically(file, "{theirs}"));
    SettledRead foreign(theirs);
    ASSERT_TRUE(foreign.read().is(ReadKind::decoded));
    EXPECT_FALSE(foreign.write("{x}"));
    EXPECT_FALSE(foreign.keepHeld("{x}"));
    ASSERT_TRUE(Files::writeAtomically(file, "{broken"));
    EXPECT_TRUE(foreign.read().is(ReadKind::unsettled));
    EXPECT_FALSE(foreign.whenSettled([](const SettledRead::Found&) {})) << "another's file is not watched";
    clock.advance(10 * SettledRead::quiet);
    EXPECT_EQ(readBack(file).value(), "{broken");
    EXPECT_FALSE(Files::exists(copy));
}

// Changes held while the file has not settled stay beside it for the next run, until a write takes
// them in; a write by an object that never took them leaves them for the one that will.
TEST_F(SettledReadTest, HeldChangesStayBesideTheFileUntilAWriteTakesThemIn) {
    const fs::path held = home.path() / "state.held.json";
    {
        SettledRead read(options);
        ASSERT_TRUE(read.keepHeld("mine"));
    }
    SettledRead other(options);
    ASSERT_TRUE(other.write("{x}"));
    EXPECT_TRUE(Files::exists(held)) << "not this object's to take away";
    SettledRead next(options);
    EXPECT_EQ(next.held(), "mine");
    ASSERT_TRUE(next.write("{x mine}"));
    EXPECT_FALSE(Files::exists(held));
    EXPECT_EQ(SettledRead(options).held(), std::nullopt);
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
// clock, and the end of the object or of the platform ends the wait. Where no watch can run, a wish
// to hear of the file's settling is told at once that none will come.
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
    EXPECT_TRUE(ended->whenSettled([&](const SettledRead::Found&) { told = true; }));
    ended.reset();
    ending.join();
    EXPECT_TRUE(found->is(ReadKind::unsettled)) << "the end of the watch, not a settled file";
    clock.advance(10 * SettledRead::quiet);
    EXPECT_FALSE(told);
    EXPECT_TRUE(Files::exists(file));

    // A store that goes while what it reads lives on ends the watch: nothing is told after it, and a
    // later wish is told at once that no watch runs.
    SettledRead kept(options);
    ASSERT_TRUE(kept.read().is(ReadKind::unsettled));
    EXPECT_TRUE(kept.whenSettled([&](const SettledRead::Found&) { told = true; }));
    kept.endWatch();
    EXPECT_FALSE(kept.whenSettled([&](const SettledRead::Found&) { told = true; }));
    clock.advance(10 * SettledRead::quiet);
    EXPECT_FALSE(told);
    EXPECT_TRUE(Files::exists(file)) << "nor is anything set aside";
}

// Whoever waits for a file to settle when the platform ends hears once, at its end, that it did not:
// each wish of each object, with the file as last seen and its last good copy, while the writer
// still holds it and nothing is written over it, set aside or held beside it; a thread waiting in
// `settle` is let go with the same answer, and an object whose store ended its watch hears nothing.
// Once the platform ended no watch runs: a wish is told so at once.
TEST(SettledReadAtThePlatformsEndTest, EachWaiterHearsOnceThatTheFileDidNotSettle) {
    marlet::testing::TempHome home;
    const fs::path file = home.path() / "state.json";
    const SettledRead::Options options{
        file, 1 << 20, [](std::string_view text) { return text.starts_with("{") && text.ends_with("}"); }};
    ForeignWriter writer;
    std::mutex mutex;
    std::vector<std::pair<int, SettledRead::Found>> told;
    const auto tell = [&](int waiter) {
        return [&, waiter](const SettledRead::Found& found) {
            std::lock_guard lock(mutex);
            told.emplace_back(waiter, found);
        };
    };
    std::optional<SettledRead> first, second, ended, onlySettling;
    std::optional<SettledRead::Found> letGo, alsoLetGo;
    std::optional<Thread> waiting, alsoWaiting;
    {
        auto clock = std::make_shared<ManualClock>();
        Platform platform{clock};
        first.emplace(options);
        second.emplace(options);
        ended.emplace(options);
        onlySettling.emplace(options);
        ASSERT_TRUE(first->write("{before}"));
        ASSERT_TRUE(writer.hold(file) && writer.writeHeld("{half"));
        for (auto* read : {&*first, &*second, &*ended, &*onlySettling}) {
            ASSERT_TRUE(read->read().is(ReadKind::unsettled));
        }
        ASSERT_TRUE(first->whenSettled(tell(1)));
        ASSERT_TRUE(first->whenSettled(tell(2)));
        ASSERT_TRUE(second->whenSettled(tell(3)));
        ASSERT_TRUE(ended->whenSettled(tell(4)));
        ended->endWatch();
        waiting.emplace("settle", [&] { letGo = second->settle(); });
        alsoWaiting.emplace("settle", [&] { alsoLetGo = onlySettling->settle(); });
        clock->runUntilIdle();
        clock->advance(10 * SettledRead::quiet);
        std::lock_guard lock(mutex);
        ASSERT_TRUE(told.empty()) << "a file its writer holds open does not settle";
    }
    waiting->join();
    alsoWaiting->join();
    for (const auto& given : {letGo, alsoLetGo}) {
        ASSERT_TRUE(given);
        EXPECT_TRUE(given->is(ReadKind::unsettled));
    }
    for (auto* read : {&*first, &*onlySettling}) {
        EXPECT_FALSE(read->whenSettled(tell(5)));
    }
    std::ranges::sort(told, {}, &std::pair<int, SettledRead::Found>::first);
    ASSERT_EQ(told.size(), 3u);
    for (int waiter = 1; waiter <= 3; ++waiter) {
        SCOPED_TRACE(waiter);
        const auto& [who, found] = told[waiter - 1];
        EXPECT_EQ(who, waiter);
        EXPECT_TRUE(found.is(ReadKind::unsettled));
        EXPECT_EQ(found.text, "{half");
        EXPECT_EQ(found.lastGood, "{before}");
    }
    EXPECT_EQ(readBack(file).value(), "{half");
    const auto names = Files::list(home.path()).value();
    EXPECT_EQ(std::set(names.begin(), names.end()),
              (std::set<std::string>{"state.json", "state.last-good.json"}));
}
