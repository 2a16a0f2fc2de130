/*
 * Checks the journal of polish corrections, which holds the newest fifty entries, oldest first,
 * and its link to the monthly statistics. The journal is reached through static calls, so its
 * entries outlive a test and the fixture empties it on both sides of each one. Times come from the
 * manual clock: entries recorded without advancing it share the same moment, which the removal
 * test relies on.
 */
#include "polish/PolishJournal.hpp"

#include "stats/MonthlyStats.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

class PolishJournalTest : public testing::AppTest {
protected:
    PolishJournalTest() { PolishJournal::clear(); }
    ~PolishJournalTest() override { PolishJournal::clear(); }

    static std::vector<std::string> befores() {
        std::vector<std::string> texts;
        for (const auto& e : PolishJournal::entries()) {
            texts.push_back(e.before);
        }
        return texts;
    }
    // Two of these snapshots, taken before and after a record, show whether that record was
    // counted.
    MonthlyStatsMonth thisMonth() const { return MonthlyStats::snapshot(clock.now()).record; }
};

// With 51 records only "1" has dropped out, so "2" leads; after 100, the entries "51" to "100"
// remain.
TEST_F(PolishJournalTest, KeepsTheNewestFiftyInRecordingOrder) {
    for (int i = 1; i <= 51; ++i) {
        PolishJournal::record(PolishJournal::Rule::buffer, std::to_string(i), "x", 0, std::nullopt);
    }
    ASSERT_EQ(PolishJournal::entries().size(), 50u);
    EXPECT_EQ(befores().front(), "2");
    for (int i = 52; i <= 100; ++i) {
        PolishJournal::record(PolishJournal::Rule::buffer, std::to_string(i), "x", 0, std::nullopt);
    }
    ASSERT_EQ(PolishJournal::entries().size(), 50u);
    EXPECT_EQ(befores().front(), "51");
    EXPECT_EQ(befores().back(), "100");
}

TEST_F(PolishJournalTest, AnEntryCarriesTheFrontmostAppTheTimeAndTheCounts) {
    const auto editor = launch("com.example.editor", "Editor");
    MonthlyStats::setEnabled(true);
    const auto before = thisMonth();
    PolishJournal::record(PolishJournal::Rule::buffer, "привет", "привет", 0, editor->pid());
    EXPECT_EQ(thisMonth(), before) << "equal texts add nothing to the statistics";
    ASSERT_EQ(PolishJournal::entries().size(), 1u) << "yet they are journalled";
    const auto& entry = PolishJournal::entries().front();
    EXPECT_EQ(entry.app, "Editor");
    EXPECT_EQ(entry.rule, "fred/buffer");
    EXPECT_EQ(entry.pid, editor->pid());
    EXPECT_EQ(entry.at, clock.now());

    // The text differs this time, so unlike the record above it changes the month's statistics as
    // well as the journal.
    PolishJournal::record(PolishJournal::Rule::ax, "привет как дела", "Привет, как дела?", 7, editor->pid());
    EXPECT_NE(thisMonth(), before) << "a real correction is counted";
    EXPECT_EQ(PolishJournal::entries().back().location, 7);

    // An app without a name is written as "?", so the field is not left empty.
    launch("com.example.nameless", std::nullopt);
    PolishJournal::record(PolishJournal::Rule::ax, "a", "b", 0, std::nullopt);
    EXPECT_EQ(PolishJournal::entries().back().app, "?");
}

TEST_F(PolishJournalTest, LastEntryMatchesThePidOrItsAbsence) {
    PolishJournal::record(PolishJournal::Rule::ax, "one", "x", 0, 41);
    PolishJournal::record(PolishJournal::Rule::ax, "two", "x", 0, 41);
    PolishJournal::record(PolishJournal::Rule::ax, "other", "x", 0, 42);
    // Two entries have pid 41 and the newer one wins, although the entry for 42 was recorded later
    // still.
    EXPECT_EQ(PolishJournal::lastEntry(41)->before, "two");
    EXPECT_EQ(PolishJournal::lastEntry(std::nullopt), std::nullopt)
        << "a given pid never matches an absent one";
    PolishJournal::record(PolishJournal::Rule::buffer, "none", "x", 0, std::nullopt);
    EXPECT_EQ(PolishJournal::lastEntry(std::nullopt)->before, "none");
    EXPECT_EQ(PolishJournal::lastEntry(43), std::nullopt);
}

// Time and location alone decide: "b" goes together with "a" despite its other pid and text, while
// "c" stays because its location is 4.
TEST_F(PolishJournalTest, RemoveTakesEveryEntryOfThatMomentAndLocation) {
    PolishJournal::record(PolishJournal::Rule::ax, "a", "x", 3, 1);
    PolishJournal::record(PolishJournal::Rule::ax, "b", "x", 3, 2);
    PolishJournal::record(PolishJournal::Rule::ax, "c", "x", 4, 1);
    // Without this step "d" would share both the moment and location 3 with "a" and be removed
    // too.
    clock.advance(1);
    PolishJournal::record(PolishJournal::Rule::ax, "d", "x", 3, 1);
    PolishJournal::remove(PolishJournal::entries().front());
    EXPECT_THAT(befores(), ::testing::ElementsAre("c", "d"));
}

} // namespace
} // namespace marlet
