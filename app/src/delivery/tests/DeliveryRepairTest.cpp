/*
 * Pins the decisions about repairing a delivery, using hand-made field snapshots with no desktop
 * or clock. One set covers a packet, an erase followed by an insert at a known caret; another
 * covers plain text that should have arrived, including when to wait for another read. The
 * outcomes are to do nothing, type everything again, type only the rest, or refuse with a named
 * reason. Several rows meet more than one condition on purpose, so the tables also fix which
 * condition wins.
 */
#include "keyexit/DeliveryRepair.hpp"

#include "keyexit/SystemLoad.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::DeliveryRepair;

namespace {

// A missing caret stands for a field that reports none. The length is that of the selection, so
// the default 0 describes a plain caret.
FieldSnapshot field(std::string value, std::optional<std::int64_t> caret, std::int64_t length = 0,
                    std::optional<std::string> placeholder = std::nullopt) {
    return {std::move(value), caret, length, std::move(placeholder)};
}

// A text of n characters, different from every other one this test makes.
std::string sentence(std::size_t n) {
    std::string out;
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz ";
    for (std::size_t i = 0; i < n; ++i) {
        // The index moves by seven and by one more at each third character, so the text starts
        // "ahow". It is the same on each run, and a shorter text is the beginning of a longer one.
        out += alphabet[(i * 7 + i / 3) % alphabet.size()];
    }
    return out;
}

} // namespace

TEST(DeliveryRepairTest, ThePacketDecision) {
    // "Hello wrold|" -> erase "wrold", type "world".
    const auto packet = *EditPacket::make(field("Hello wrold", 11), 5, "world");
    // The erase point is the caret less the erased characters, 11 - 5 = 6, which leaves "Hello "
    // in front of it.
    EXPECT_EQ(packet.erasePoint(), 6);
    EXPECT_EQ(packet.textAfterErase(), "Hello ");
    struct Row {
        const char* name;
        std::optional<FieldSnapshot> now;
        bool userTyped;
        bool repaired;
        Action action;
    };
    // An untouched or completed field is settled before the flags count, so "Hello wrold" needs
    // nothing even after a repair or further typing. Once the word is erased, a former repair, a
    // typed key or a caret away from 6 each block the insert. "Hello wo" holds the first two
    // letters of "world" after the erase point, so only "rld" is due, and a selection there rules
    // that out.
    const Row rows[] = {
        {"unreadable", std::nullopt, false, false, Action::refuse("field-unreadable")},
        {"never landed, even when repaired", field("Hello wrold", 11), false, true,
         Action::notNeeded("packet-never-landed")},
        {"landed, typing after it", field("Hello world and more", 20), true, false,
         Action::notNeeded("edit-landed")},
        {"insert without the erase", field("Hello wroldworld", 16), false, false,
         Action::refuse("packet-landed-crooked")},
        {"the person typed on", field("Hello wrold!", 12), true, false,
         Action::notNeeded("packet-never-landed")},
        {"repaired once", field("Hello ", 6), false, true, Action::refuse("second-repair-forbidden")},
        {"the person typed", field("Hello ", 6), true, false, Action::refuse("user-typed")},
        {"erased, caret at the erase point", field("Hello ", 6), false, false, Action::reinsert("world")},
        {"erased, caret elsewhere", field("Hello ", 0), false, false,
         Action::refuse("caret-not-at-erase-point")},
        {"half the insert", field("Hello wo", 8), false, false, Action::appendTail("rld")},
        {"half the insert with a selection", field("Hello wo", 6, 2), false, false,
         Action::refuse("field-holds-other-text")},
        {"something else", field("Goodbye", 7), false, false, Action::refuse("field-holds-other-text")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(decidePacket(packet, row.now, row.userTyped, row.repaired), row.action) << row.name;
    }
    // Built directly instead of through make, so that it can contradict itself: it claims to erase
    // "xxxxx" where the five characters before the caret are "wrold".
    EditPacket crooked{"Hello wrold", 11, "xxxxx", "world"};
    EXPECT_EQ(decidePacket(crooked, field("Hello wrold", 11), false, false),
              Action::refuse("packet-inconsistent"));
    // Erasing all three characters puts the erase point at 0. Only there do these checks accept a
    // field without a caret.
    const auto atStart = *EditPacket::make(field("abc", 3), 3, "xyz");
    EXPECT_EQ(decidePacket(atStart, field("", std::nullopt, 0, "Type here"), false, false),
              Action::reinsert("xyz"))
        << "a blank field without a caret is repaired at erase point 0";
    EXPECT_EQ(decidePacket(atStart, field("Type here", std::nullopt, 0, "Type here"), false, false),
              Action::reinsert("xyz"))
        << "a field showing only its placeholder";
    EXPECT_FALSE(EditPacket::make(field("ab", 1, 1), 1, "x")) << "a selection makes no packet";
    EXPECT_FALSE(EditPacket::make(field("ab", 1), 2, "x")) << "erasing past the start makes no packet";
}

TEST(DeliveryRepairTest, TheTextDecision) {
    const std::string text = "the quick brown fox";
    struct Row {
        const char* name;
        std::string audit;
        std::optional<FieldSnapshot> baseline;
        std::optional<FieldSnapshot> now;
        Action action;
    };
    // Finding the text wins over everything else: the first row is settled although the field
    // differs from the audited value. With a baseline, what follows it is compared with the start
    // of the text; "the qu" covers six characters, leaving "ick brown fox".
    const Row rows[] = {
        {"present", "x", std::nullopt, field("note: the quick brown fox", 25),
         Action::notNeeded("text-already-in-field")},
        {"unreadable", "", std::nullopt, std::nullopt, Action::refuse("field-unreadable")},
        {"changed since the audit", "a", std::nullopt, field("b", 1),
         Action::refuse("field-changed-since-audit")},
        {"empty", "", std::nullopt, field("", 0), Action::reinsert(text)},
        {"placeholder only", "Search", std::nullopt, field("Search", 0, 0, "Search"), Action::reinsert(text)},
        {"same as the baseline", "note: ", field("note: ", 6), field("note: ", 6), Action::reinsert(text)},
        {"caret not at the end", "note: ", field("", 0), field("note: ", 2),
         Action::refuse("field-holds-other-text")},
        {"a start after the baseline", "note: the qu", field("note: ", 6), field("note: the qu", 12),
         Action::appendTail("ick brown fox")},
        {"without a baseline", "note: the quick", std::nullopt, field("note: the quick", 15),
         Action::appendTail(" brown fox")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(decideText(text, row.audit, row.baseline, row.now, false, false), row.action) << row.name;
    }
    // Without a baseline the part found at the field's end must be at least eight characters long.
    // Of nine characters the first eight can be found and "9" is missing; of eight, an incomplete
    // start has at most seven, too few to trust, so the repair is refused.
    EXPECT_EQ(decideText("123456789", "x12345678", std::nullopt, field("x12345678", 9), false, false),
              Action::appendTail("9"))
        << "nine characters try their first eight";
    EXPECT_EQ(decideText("12345678", "x1234567", std::nullopt, field("x1234567", 8), false, false),
              Action::refuse("field-holds-other-text"))
        << "eight characters never get a tail";
}

TEST(DeliveryRepairTest, TheStepWaitsForTwoEqualReadsUnlessNoneRemain) {
    const std::string text = "the quick brown fox";
    // The arguments after the baseline are the previous read, the current one, the two flags and
    // the number of reads left. With no previous read there is nothing to agree with, so the
    // answer is to wait while reads remain.
    EXPECT_EQ(step(text, "a", std::nullopt, std::nullopt, field("ab", 2), false, false, 2),
              Step::wait("field-still-filling"));
    EXPECT_EQ(step(text, "a", std::nullopt, std::nullopt, std::nullopt, false, false, 2),
              Step::wait("field-not-readable-yet"));
    EXPECT_EQ(step(text, "a", std::nullopt, std::nullopt, field("ab", 2), false, false, 0),
              Step::act(Action::refuse("field-changed-since-audit")))
        << "with nothing remaining the decision is made while the value still changes";
    // The previous and current reads are both empty, so the field counts as settled and the
    // decision comes with one read still left.
    EXPECT_EQ(step(text, "", std::nullopt, std::string(""), field("", 0), false, false, 1),
              Step::act(Action::reinsert(text)));
}

TEST(DeliveryRepairTest, PresenceToleratesFewEditsInLongTexts) {
    auto changed = [](std::string text, std::size_t edits) {
        for (std::size_t i = 0; i < edits; ++i) {
            // The edits sit eleven characters apart, at 5, 16, 27 and so on, and the swap between
            // Q and R makes sure each one really changes its character.
            text[5 + i * 11] = text[5 + i * 11] == 'Q' ? 'R' : 'Q';
        }
        return text;
    };
    const std::string t39 = sentence(39);
    const std::string t60 = sentence(60);
    const std::string t300 = sentence(300);
    // A single edit in 39 characters already counts as missing, while two in 60 are tolerated and
    // reported as a distance of 2. For 300 characters the limit lies between six and seven.
    EXPECT_TRUE(presence(t39, "before " + changed(t39, 1) + " after").missing);
    EXPECT_EQ(presence(t60, "before " + changed(t60, 2) + " after"), (Presence{2, false}));
    EXPECT_EQ(presence(t300, changed(t300, 6)), (Presence{6, false}));
    EXPECT_TRUE(presence(t300, changed(t300, 7)).missing);
    EXPECT_EQ(presence("", "anything"), (Presence{0, false}));
    // The accented letter is one code point in the text and two in the field, yet the distance
    // must be 0.
    EXPECT_EQ(presence("caf\u00E9 au lait", "un cafe\u0301 au lait"), (Presence{0, false}))
        << "canonically equivalent text is equal";
}

TEST(DeliveryRepairTest, TheLoadSuffixNamesTheOneMinuteLoad) {
    const std::string suffix = SystemLoad::load1Suffix();
    // The load differs from run to run, so only the form is checked; an empty suffix is also a
    // valid answer.
    EXPECT_TRUE(suffix.empty() || suffix.starts_with(" load1=")) << suffix;
}
