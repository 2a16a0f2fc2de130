/*
 * Checks how the undelivered rest of a dictation is recorded, and how a later insertion works out
 * what to type. A record holds the part that reached the field and the rest; the plan compares it
 * with a reading of the focused field, and the menu and plate insertions turn that plan into text
 * or a refusal. Beneath the plan lies a search for the longest beginning of the text that ends at
 * the caret, tested last. Records, log lines and change counts build up within a test, so the
 * order of its calls matters.
 */
#include "delivery/DictationRemainder.hpp"

#include "common/DictationHistoryNotification.hpp"
#include "delivery/Paste.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "delivery/tests/FieldAt.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Thread.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace marlet {
namespace {

using testing::fieldAt;
using Plan = DictationRemainder::Plan;
using Record = DictationRemainder::Record;
using Snapshot = DeliveryRepair::FieldSnapshot;

class DictationRemainderTest : public testing::DeliveryTest {
protected:
    DictationRemainderTest() {
        token = platform::NotificationCenter::defaultCenter().observe(
            std::string(dictationHistoryDidChangeNotification), [this](const auto&) {
                ++changes;
                // Stays true once a single notification has arrived off the main thread, so a
                // later one on the main thread cannot hide it.
                offMain = offMain || !platform::Thread::isMainThread();
            });
    }

    // Stands in for reading the focused field. The snapshot is copied into the reader, and no
    // value means that the field cannot be read.
    static DictationRemainder::Reader reading(std::optional<Snapshot> snapshot) {
        return [snapshot] { return snapshot; };
    }

    platform::NotificationCenter::Token token;
    int changes = 0;
    bool offMain = false;
};

// A record needs a text found in the history, something already in the field and a rest that is
// not empty. If one is missing, nothing is logged, announced or stored.
TEST_F(DictationRemainderTest, OnlyADictationOfTheHistoryWithARestIsRecorded) {
    const std::vector<std::string> history{"Hello there world", "other"};
    struct Case {
        const char* name;
        std::string text;
        std::string inField;
        std::string rest;
        std::optional<std::int64_t> seen;
        std::optional<std::string> line;
        // What the record keeps of the seen count: 10 of the 11 delivered characters is kept as
        // 10, while a count covering all 11 is stored as no value.
        std::optional<std::int64_t> storedSeen;
    };
    const Case cases[] = {
        {"not in the history", "unknown", "Hello", " there", std::nullopt, std::nullopt, std::nullopt},
        {"an empty rest", "Hello there world", "Hello there world", "", std::nullopt, std::nullopt,
         std::nullopt},
        {"nothing in the field", "Hello there world", "", "Hello", std::nullopt, std::nullopt, std::nullopt},
        {"seen all", "Hello there world", "Hello there", " world", 11,
         "Dictation remainder: 11 characters reached the field, 6 are left for a manual insertion",
         std::nullopt},
        {"seen in part", "Hello there world", "Hello there", " world", 10,
         "Dictation remainder: 11 characters reached the field, 6 are left for a manual insertion; the field "
         "was "
         "last seen holding 10 of them",
         10},
    };
    for (const Case& c : cases) {
        // Log and counter keep growing from row to row, so each row is measured against the state
        // just before it.
        const auto before = logLinesStarting("Dictation remainder:").size();
        const int changesBefore = changes;
        DictationRemainder::record(c.text, c.inField, c.rest, false, c.seen, history);
        // Runs the queued work first, so that a pending change notification is counted for this
        // row and not for the next.
        clock.runUntilIdle();
        const auto lines = logLinesStarting("Dictation remainder:");
        if (!c.line) {
            EXPECT_EQ(lines.size(), before) << c.name;
            EXPECT_EQ(changes, changesBefore) << c.name;
            // Compares the rest instead of asking for no record at all, so a record of the same
            // text from another row would not fail this one.
            EXPECT_FALSE(DictationRemainder::lookup(c.text) &&
                         DictationRemainder::lookup(c.text)->rest == c.rest)
                << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), before + 1) << c.name;
        EXPECT_EQ(lines.back(), *c.line) << c.name;
        EXPECT_EQ(changes, changesBefore + 1) << c.name;
        EXPECT_EQ(DictationRemainder::lookup(c.text), (Record{c.inField, c.rest, false, c.storedSeen}))
            << c.name;
    }
}

TEST_F(DictationRemainderTest, ANinthTextPushesOutTheOldestAndARecordedTextBecomesTheNewest) {
    // A text is recorded only if the history contains it, so the history must list every text used
    // below.
    std::vector<std::string> history;
    for (int i = 0; i < 10; ++i) {
        history.push_back("dictation " + std::to_string(i));
    }
    for (int i = 0; i < 8; ++i) {
        DictationRemainder::record(history[i], "typed", " rest", false, std::nullopt, history);
    }
    // Eight records exist, 0 to 7. Recording text 0 again replaces its rest and moves it to the
    // end, so the order becomes 1 to 7, then 0, and the count stays at 8.
    DictationRemainder::record(history[0], "typed", " again", false, std::nullopt, history);
    EXPECT_EQ(DictationRemainder::recordCount(), 8);
    // A ninth distinct text exceeds the limit of eight, so text 1, by now the oldest, is dropped.
    DictationRemainder::record(history[8], "typed", " rest", false, std::nullopt, history);
    EXPECT_EQ(DictationRemainder::recordCount(), 8);
    EXPECT_EQ(DictationRemainder::rest(history[0]), " again") << "re-recorded, so no longer the oldest";
    EXPECT_EQ(DictationRemainder::rest(history[1]), std::nullopt) << "the oldest went";
    EXPECT_EQ(DictationRemainder::rest(history[2]), " rest");
}

TEST_F(DictationRemainderTest, PruningKeepsTheHistoryButNotATextRecordedAnew) {
    const std::vector<std::string> history{"a text", "b text", "c text"};
    for (const auto& text : history) {
        DictationRemainder::record(text, "typed", " rest", false, std::nullopt, history);
    }
    // The first argument is the history to keep and the second the text just dictated. "c text"
    // goes because it is no longer in the history, "b text" goes although it still is, and "a
    // text" stays.
    DictationRemainder::pruneToHistory({"a text", "b text"}, std::string("b text"));
    EXPECT_TRUE(DictationRemainder::rest("a text"));
    EXPECT_FALSE(DictationRemainder::rest("b text"))
        << "a new dictation of the same text replaces its record";
    EXPECT_FALSE(DictationRemainder::rest("c text"));
    DictationRemainder::forget("a text");
    EXPECT_EQ(DictationRemainder::recordCount(), 0);
}

TEST_F(DictationRemainderTest, TheMenusHearOfChangesOnTheMainThreadWhateverThreadRecords) {
    const std::vector<std::string> history{"Hello there world"};
    std::thread worker([&] {
        DictationRemainder::record(history[0], "Hello there", " world", false, std::nullopt, history);
        DictationRemainder::forget(history[0]);
    });
    // The worker has to finish before the clock runs: the notifications it queued are then
    // delivered from the test's own thread. Recording and forgetting announce one change each, and
    // the two are not merged.
    worker.join();
    clock.runUntilIdle();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(offMain);
}

TEST_F(DictationRemainderTest, WithTheSettingOffNothingIsInsertedInPart) {
    const std::vector<std::string> history{"Hello there world"};
    DictationRemainder::record(history[0], "Hello there", " world", false, std::nullopt, history);
    // The caret stands right after the delivered part, so with the setting on only " world" would
    // be inserted. What differs below is due to the setting.
    const auto field = fieldAt("Hello there", 11);
    ASSERT_TRUE(platform::Defaults::standard().set(DictationRemainder::enabledKey, std::string("off")));
    EXPECT_EQ(DictationRemainder::rest(history[0]), " world") << "a value that is not a flag reads as on";
    ASSERT_TRUE(platform::Defaults::standard().set(DictationRemainder::enabledKey, false));
    EXPECT_EQ(DictationRemainder::rest(history[0]), std::nullopt);
    // With the setting off the two insertions part ways: the menu falls back to the whole
    // dictation, while the plate, which exists to add a remainder, inserts nothing and logs why.
    EXPECT_EQ(DictationRemainder::textForMenuInsertion(history[0], reading(field)), history[0]);
    EXPECT_EQ(DictationRemainder::textForPlateInsertion(history[0], reading(field)), std::nullopt);
    EXPECT_EQ(
        logCount("Dictation remainder: the plate's dictation has no remainder any more; nothing inserted"),
        1);
    // The setting hides the record without deleting it.
    EXPECT_EQ(DictationRemainder::recordCount(), 1);
}

// The plan falls back to the whole text, with a reason, unless it can tell where the delivered
// part ends. The full delivered part right before the caret is enough at any length, even the 5
// units of "Hello"; a shortened one must pass further conditions.
TEST_F(DictationRemainderTest, ThePlanTypesOnlyWhatTheFieldLacks) {
    // Three equal blocks, 38 characters in all. With an "X" in front and the caret at 26, the
    // first 25 characters end at the caret, but the text goes on intact behind it, so that match
    // is refused. The next shorter one is a single block of 12, which leaves 38 - 12 = 26
    // delivered characters to type again, plus the "!".
    const std::string repeated = "abcdefghijkl-abcdefghijkl-abcdefghijkl";
    struct Case {
        const char* name;
        // In order: the part that reached the field, the rest, whether the seam between them is
        // open, and how many delivered characters the field was last seen holding. With an open
        // seam the plan settles the space at the join, so "Hello" and "you" give " you", while
        // "Hello " and " you" give "you". With a closed one the rest is typed as it is.
        std::optional<Record> record;
        std::optional<Snapshot> snapshot;
        Plan plan;
    };
    // A delivery that lost its end is completed only if the seam is closed, a seen count exists
    // and at least that many characters are still there. "Hello there, my" keeps 15 of 22
    // characters: with 10 seen, the 7 missing ones are typed before the rest; with 16 seen, the
    // plan is the whole text. The second argument of Plan::remainder is that number of missing
    // delivered characters, 0 for an intact delivery.
    const Case cases[] = {
        {"no record", std::nullopt, fieldAt("x", 1), Plan::whole("the dictation was not delivered in part")},
        {"a blank rest", Record{"Hello", " \n", false, std::nullopt}, fieldAt("Hello", 5),
         Plan::whole("nothing but whitespace is left to add")},
        {"unreadable", Record{"Hello", " you", false, std::nullopt}, std::nullopt,
         Plan::whole("the focused field cannot be read")},
        {"no caret", Record{"Hello", " you", false, std::nullopt}, fieldAt("Hello", std::nullopt),
         Plan::whole("the field reports no caret")},
        {"a selection", Record{"Hello", " you", false, std::nullopt}, fieldAt("Hello", 4, 1),
         Plan::whole("text is selected in the field")},
        {"intact", Record{"Hello", " you", false, std::nullopt}, fieldAt("Hello", 5),
         Plan::remainder(" you", 0)},
        {"seam: a space after a space", Record{"Hello ", " you", true, std::nullopt}, fieldAt("Hello ", 6),
         Plan::remainder("you", 0)},
        {"seam: a word after a word", Record{"Hello", "you", true, std::nullopt}, fieldAt("Hello", 5),
         Plan::remainder(" you", 0)},
        {"seam: a space after a word", Record{"Hello", " you", true, std::nullopt}, fieldAt("Hello", 5),
         Plan::remainder(" you", 0)},
        {"eleven units", Record{"Hello there", " you", false, 5}, fieldAt("Hello the", 9),
         Plan::whole("the delivered part is too short to recognize the field by")},
        {"seam open, moved", Record{"Hello there, my friend", " you", true, 5},
         fieldAt("Hello there, my", 15), Plan::whole("the delivered part is not right before the caret")},
        {"never seen", Record{"Hello there, my friend", " you", false, std::nullopt},
         fieldAt("Hello there, my", 15), Plan::whole("the delivered part is not right before the caret")},
        {"the end lost", Record{"Hello there, my friend", " you", false, 10},
         fieldAt("Note: Hello there, my", 21), Plan::remainder(" friend you", 7)},
        {"lost below what was seen", Record{"Hello there, my friend", " you", false, 16},
         fieldAt("Note: Hello there, my", 21),
         Plan::whole("the delivered part is not right before the caret")},
        {"the caret inside an intact delivery", Record{repeated, "!", false, 5}, fieldAt("X" + repeated, 26),
         Plan::remainder(repeated.substr(12) + "!", 26)},
        {"inside an intact delivery, no shorter border", Record{"Hello there, my friend", " you", false, 5},
         fieldAt("Hello there, my friend", 15),
         Plan::whole("the delivered part is not right before the caret")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DictationRemainder::plan(c.record, c.snapshot), c.plan) << c.name;
    }
}

TEST_F(DictationRemainderTest, TheMenuAndThePlateSayWhatTheyInsert) {
    const std::string text = "Hello there, my friend you";
    DictationRemainder::record(text, "Hello there, my friend", " you", false, 10, {text});
    // "Note: " takes 6 units and the surviving beginning 15, hence the caret at 21. Missing are
    // the 7 characters of " friend" and the 4 of " you", 11 of the 26.
    const auto lost = fieldAt("Note: Hello there, my", 21);
    EXPECT_EQ(DictationRemainder::textForMenuInsertion(text, reading(lost)), " friend you");
    EXPECT_EQ(
        logCount("Dictation remainder: 15 of the 22 typed characters are right before the caret; inserting "
                 "the missing 11 characters instead of all 26"),
        1);
    // The menu always has something to insert here: if the field cannot be read, it gives the
    // whole text, where the plate gives none.
    EXPECT_EQ(DictationRemainder::textForMenuInsertion(text, reading(std::nullopt)), text);
    EXPECT_EQ(logCount("Dictation remainder: inserting the whole text (the focused field cannot be read)"),
              1);

    struct Case {
        const char* name;
        std::optional<Snapshot> field;
        std::optional<std::string> inserted;
        std::string line;
    };
    // When no remainder can be planned, the plate inserts the whole text only if the field was
    // read and holds none of it. If the field holds some of the text elsewhere, or cannot be read,
    // inserting could double the text, so the plate leaves it to the menu.
    const Case cases[] = {
        {"the end lost", lost, " friend you",
         "Dictation remainder: the plate inserts the missing 11 characters instead of all 26"},
        {"none of it in the field", fieldAt("Something else", 3), text,
         "Dictation remainder: the plate inserts the whole text (the delivered part is not right before the "
         "caret; "
         "none of it is in the field)"},
        {"the field holds our text elsewhere", fieldAt("Hello there, my friend. More", 28), std::nullopt,
         "Dictation remainder: the plate inserts nothing (the delivered part is not right before the caret, "
         "and the "
         "field holds our text); the text stays in the menu"},
        {"the beginning of the dictation", fieldAt("Hello there, mx", 0), std::nullopt,
         "Dictation remainder: the plate inserts nothing (the delivered part is not right before the caret, "
         "and the "
         "field holds our text); the text stays in the menu"},
        {"unreadable", std::nullopt, std::nullopt,
         "Dictation remainder: the plate inserts nothing (the focused field cannot be read, and the field "
         "cannot be "
         "read); the text stays in the menu"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DictationRemainder::textForPlateInsertion(text, reading(c.field)), c.inserted) << c.name;
        // Earlier rows have logged lines with the same prefix, so only the newest line belongs to
        // this row.
        EXPECT_EQ(logLinesStarting("Dictation remainder:").back(), c.line) << c.name;
    }
    EXPECT_EQ(DictationRemainder::recordCount(), 1) << "inserting does not end a record";
}

TEST_F(DictationRemainderTest, TheFieldHoldsAPartWhenItHoldsEitherProbe) {
    // The first probe alone is enough: "Hello" is in the field, though "Hello there" is not.
    EXPECT_TRUE(DictationRemainder::fieldHoldsPart("Hello", "Hello there", "x Hello y"));
    // Here only the beginning of the second text is found; field and text agree up to and
    // including the comma and the space.
    EXPECT_TRUE(DictationRemainder::fieldHoldsPart("zzz", "Hello there, friend", "Hello there, x"));
    // Without the comma the two agree for 11 characters only, which is too few to count.
    EXPECT_FALSE(DictationRemainder::fieldHoldsPart("zzz", "Hello there, friend", "Hello there x"));
    // A blank probe proves nothing, even though the field literally contains it.
    EXPECT_FALSE(DictationRemainder::fieldHoldsPart(" \t", "  \t", "  \t  "));
}

TEST(DictationRemainderSearchTest, TheSearchCountsItsStepsAndLetsTheCallerRefuseACandidate) {
    const std::string text = "abcdefghijkl-abcdefghijkl";
    const auto field = fieldAt("x" + text, 26);
    std::int64_t steps = 0;
    // The result is the length, in characters, of the longest beginning of the text that ends at
    // the caret. Here it is all 25, the "x" in front being no part of it.
    EXPECT_EQ(Paste::locateTextInField(text, field, &steps), 25);
    EXPECT_EQ(steps, 25 + 25) << "one per table entry and scanned unit, no failure link needed";
    std::vector<std::pair<std::int64_t, std::int64_t>> asked;
    // The callback is offered candidates from the longest down. Refusing 25 makes the search fall
    // back to the next beginning that also ends at the caret, the 12 letters before the hyphen,
    // which equal the 12 after it.
    EXPECT_EQ(Paste::locateTextInField(text, field, nullptr,
                                       [&](std::int64_t characters, std::int64_t units, std::u16string_view) {
                                           asked.emplace_back(characters, units);
                                           return characters < 25;
                                       }),
              12);
    EXPECT_EQ(asked, (std::vector<std::pair<std::int64_t, std::int64_t>>{{25, 25}, {12, 12}}));
    // A match needs at least 12 UTF-16 units, even if the whole text stands right before the
    // caret.
    EXPECT_EQ(Paste::locateTextInField(text.substr(0, 11), fieldAt(text, 11)), std::nullopt) << "11 units";
    // The caret counts UTF-16 units: a pair for an emoji, one unit for a three-byte character.
    const std::string wide = "😀！ " + text.substr(0, 20);
    EXPECT_EQ(Paste::locateTextInField(text, fieldAt(wide, 4 + 20)), 20);
    EXPECT_EQ(Paste::locateTextInField(text, fieldAt(wide, 4 + 19)), 19);
    // The result counts characters while the caret counts units: six emoji and the "x" are 13
    // units but 7 characters.
    EXPECT_EQ(Paste::locateTextInField("😀😀😀😀😀😀x", fieldAt("😀😀😀😀😀😀x", 13)), 7);
    // The minimum length is measured in units: six emoji are only 6 characters, but their 12 units
    // are enough.
    EXPECT_EQ(Paste::locateTextInField("😀😀😀😀😀😀x", fieldAt("😀😀😀😀😀😀x", 12)), 6);
    EXPECT_EQ(Paste::locateTextInField("😀😀😀😀😀😀x", fieldAt("😀😀😀😀😀😀x", 11)), std::nullopt)
        << "a caret between an emoji's units ends no character of the text";
    EXPECT_EQ(Paste::locateTextInField(text, fieldAt(text, 30)), std::nullopt) << "a caret outside the value";
}

} // namespace
} // namespace marlet
