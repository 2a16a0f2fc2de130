#include "tests/support/WriterTable.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;
using Ends = ForeignWrite::Ends;

const char* nameOf(WriterMoment moment) {
    switch (moment) {
    case WriterMoment::launch:
        return "at a launch";
    case WriterMoment::save:
        return "during a save";
    case WriterMoment::readAfterNotice:
        return "during a read after a notice";
    }
    return "";
}

// Far past the longest pause of a writer and the stores' own delays.
void untilSettled(platform::ManualClock& clock) {
    for (int step = 0; step < 4; ++step) {
        clock.advance(platform::SettledRead::quiet);
    }
}

using Kept = StoreUnderWriters::Kept;

// A change is saved, or held and said to be; only through a link of another user's is it refused.
void expectKept(std::optional<Kept> kept, const ForeignWrite& write, const char* what) {
    if (kept) {
        EXPECT_TRUE(write.ends == Ends::refused ? *kept == Kept::refused : *kept != Kept::refused) << what;
    }
}

// The person's change in the middle of the other program's write: one value set, one taken away
// where the store takes values away (whether it did).
bool changeMeanwhile(StoreUnderWriters& store, const ForeignWrite& write, int round) {
    expectKept(store.save("mine", round), write, "mine");
    auto removed = store.remove("gone");
    expectKept(removed, write, "gone");
    return removed.has_value();
}

// One round: the person's values saved, the other program's write begun, met at `moment` (and the
// app quitting when `quits`), the write finished, the outcome checked.
void playRound(StoreUnderWriters& store, platform::ManualClock& clock, const ForeignWrite& write,
               WriterMoment moment, bool quits, int round) {
    ForeignWriter writer;
    store.clear();
    store.launch();
    for (const auto& [name, value] : {std::pair{"earlier", round}, {"kept", 7}, {"gone", 1}}) {
        EXPECT_EQ(store.save(name, value), Kept::saved) << name;
    }
    // "gone" is read by the other program too, before the person takes it away.
    StoredValues persons{{"earlier", round}, {"kept", 7}, {"gone", 1}};
    StoredValues theirs = persons;
    theirs.emplace("theirs", 100 + round);
    const fs::path file = store.file();
    const ForeignScene scene{file, store.fileWith(theirs), store.fileWith({}),
                             file.parent_path().parent_path() / ".elsewhere"};

    ASSERT_TRUE(write.begin(writer, scene, clock));
    bool tookAway = false;
    if (moment == WriterMoment::launch) {
        store.launch();
        tookAway = changeMeanwhile(store, write, round);
    } else if (moment == WriterMoment::save) {
        tookAway = changeMeanwhile(store, write, round);
    } else if (!store.readAgain()) {
        ASSERT_TRUE(write.finish(writer, scene, clock));
        untilSettled(clock);
        return;
    }
    EXPECT_EQ(store.held("earlier"), round) << "the person's values are held meanwhile";
    EXPECT_EQ(store.held("kept"), 7);

    if (quits) {
        store.quit();
    }
    ASSERT_TRUE(write.finish(writer, scene, clock));
    if (quits) {
        store.launch();
    }
    untilSettled(clock);
    if (moment == WriterMoment::readAfterNotice) {
        tookAway = changeMeanwhile(store, write, round);
        untilSettled(clock); // a store that met garbage only now sets it aside
    }
    StoredValues expected = write.ends == Ends::garbage ? persons : theirs;
    if (write.ends == Ends::refused) {
        // Never read nor written through: the link and the file it names are as that user left them.
        EXPECT_EQ(platform::Files::read(file, 1 << 20).value_or(""), scene.text);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
        EXPECT_EQ(store.setAside(), 0);
        EXPECT_EQ(store.notices(), 0);
        return;
    }
    expected.emplace("mine", round);
    if (tookAway) {
        expected.erase("gone");
    }
    EXPECT_EQ(store.stored(), expected);
    EXPECT_EQ(store.setAside(), write.ends == Ends::garbage ? 1 : 0);
    EXPECT_EQ(store.notices(), write.ends == Ends::garbage ? 1 : 0);
    if (write.linked) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << "the person's link stays theirs";
    }
}

} // namespace

std::optional<StoreUnderWriters::Kept> StoreUnderWriters::remove(const std::string&) {
    return std::nullopt;
}

bool StoreUnderWriters::quits() const {
    return false;
}

void StoreUnderWriters::quit() {}

int StoreUnderWriters::setAside() const {
    int count = 0;
    // Beside the file a link of the person's names, where it is set aside.
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(file(), error).parent_path();
    const auto names = platform::Files::list(folder).value_or(std::vector<std::string>{});
    for (const auto& name : names) {
        count += platform::Files::isSetAsideName(name, file()) ? 1 : 0;
    }
    return count;
}

void runWriterTable(StoreUnderWriters& store, platform::ManualClock& clock, int repeats) {
    for (WriterMoment moment : {WriterMoment::launch, WriterMoment::save, WriterMoment::readAfterNotice}) {
        for (const bool quits : {false, true}) {
            if (quits && !store.quits()) {
                continue;
            }
            for (const auto& write : foreignWrites()) {
                for (int round = 0; round < repeats; ++round) {
                    SCOPED_TRACE(std::string(nameOf(moment)) + (quits ? ", the app quitting meanwhile" : "") +
                                 ", another program " + write.name + ", round " + std::to_string(round));
                    playRound(store, clock, write, moment, quits, round);
                }
            }
        }
    }
    store.clear();
}

} // namespace marlet::testing
