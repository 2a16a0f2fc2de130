#include "tests/support/WriterTable.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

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

} // namespace

int StoreUnderWriters::setAside() const {
    int count = 0;
    const auto names = platform::Files::list(file().parent_path()).value_or(std::vector<std::string>{});
    for (const auto& name : names) {
        count += platform::Files::isSetAsideName(name, file()) ? 1 : 0;
    }
    return count;
}

void runWriterTable(StoreUnderWriters& store, platform::ManualClock& clock, int repeats) {
    ForeignWriter writer;
    for (WriterMoment moment : {WriterMoment::launch, WriterMoment::save, WriterMoment::readAfterNotice}) {
        for (const auto& write : foreignWrites()) {
            for (int round = 0; round < repeats; ++round) {
                SCOPED_TRACE(std::string(nameOf(moment)) + ", another program " + write.name + ", round " +
                             std::to_string(round));
                store.clear();
                store.launch();
                store.save("earlier", round);
                store.save("kept", 7);
                const StoredValues persons{{"earlier", round}, {"kept", 7}};
                StoredValues theirs = persons;
                theirs.emplace("theirs", 100 + round);
                const std::string text = store.fileWith(theirs);

                ASSERT_TRUE(write.begin(writer, store.file(), text, clock));
                if (moment == WriterMoment::launch) {
                    store.launch();
                    store.save("mine", round);
                } else if (moment == WriterMoment::save) {
                    store.save("mine", round);
                } else if (!store.readAgain()) {
                    ASSERT_TRUE(write.finish(writer, store.file(), text, clock));
                    untilSettled(clock);
                    break;
                }
                EXPECT_EQ(store.held("earlier"), round) << "the person's values are held meanwhile";
                EXPECT_EQ(store.held("kept"), 7);

                ASSERT_TRUE(write.finish(writer, store.file(), text, clock));
                untilSettled(clock);
                if (moment == WriterMoment::readAfterNotice) {
                    store.save("mine", round);
                    untilSettled(clock); // a store that met garbage only now sets it aside
                }
                StoredValues expected = write.endsInGarbage ? persons : theirs;
                expected.emplace("mine", round);
                EXPECT_EQ(store.stored(), expected);
                EXPECT_EQ(store.setAside(), write.endsInGarbage ? 1 : 0);
                EXPECT_EQ(store.notices(), write.endsInGarbage ? 1 : 0);
            }
        }
    }
    store.clear();
}

} // namespace marlet::testing
