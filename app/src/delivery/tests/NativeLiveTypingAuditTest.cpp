/*
 * Checks how the text a field holds is compared with the text meant for it, and when the rest of a
 * final may still be typed on return to the field. The audit finds the inserted text with the help
 * of a field reading from before the typing, then gives a verdict and a log line that describes
 * differing runs by offset and character class, not by content. The finish verdict works from
 * facts gathered earlier and at most one new reading. Field readings are built with fieldAt from a
 * value and a caret, so no real field is needed.
 */
#include "delivery/NativeLiveTypingAudit.hpp"

#include "delivery/NativeLiveTypingFinish.hpp"
#include "delivery/tests/FieldAt.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/DistanceTable.hpp"

#include <gtest/gtest.h>
#include <random>

namespace marlet {
namespace {

using testing::fieldAt;

namespace Audit = NativeLiveTypingAudit;
using Snapshot = DeliveryRepair::FieldSnapshot;
using Verdict = Audit::Verdict;
using platform::Text;

TEST(NativeLiveTypingAuditRunsTest, RunsAreDescribedByOffsetClassesAndWordBoundary) {
    struct Case {
        const char* typed;
        const char* delivered;
        const char* description;
    };
    // Lost counts characters of the first text missing from the second, extra the reverse. The "r"
    // of "cart" stands at offset 2 between two letters, so it is inside a word. A run that touches
    // a space or either end of the text is at a word boundary, like the last letter of "abd". The
    // swapped letters of "teh" come out as one run, "eh" lost and "he" extra.
    const Case cases[] = {
        {"cat", "cart", "1 run(s), lost 0, extra 1: @2 extra 1 (letter 1) inside a word"},
        {"a,b", "a;b",
         "1 run(s), lost 1, extra 1: @1 lost 1 (punctuation 1) extra 1 (punctuation 1) at a word boundary"},
        {"teh cat", "the cat",
         "1 run(s), lost 2, extra 2: @1 lost 2 (letter 2) extra 2 (letter 2) at a word boundary"},
        {"Hello world", "Hello  world", "1 run(s), lost 0, extra 1: @6 extra 1 (space 1) at a word boundary"},
        {"abc", "abd",
         "1 run(s), lost 1, extra 1: @2 lost 1 (letter 1) extra 1 (letter 1) at a word boundary"},
        {"xbc", "ybc",
         "1 run(s), lost 1, extra 1: @0 lost 1 (letter 1) extra 1 (letter 1) at a word boundary"},
        {"abcd", "abd", "1 run(s), lost 1, extra 0: @2 lost 1 (letter 1) inside a word"},
        {"abcdef", "abef", "1 run(s), lost 2, extra 0: @2 lost 2 (letter 2) inside a word"},
        {"ab 1x", "ab\n2x",
         "1 run(s), lost 2, extra 2: @2 lost 2 (space 1, digit 1) extra 2 (newline 1, digit 1) at a word "
         "boundary"},
        {"ab1 2x", "ab1\n2x",
         "1 run(s), lost 1, extra 1: @3 lost 1 (space 1) extra 1 (newline 1) at a word boundary"},
        {"one two", "one tw", "1 run(s), lost 1, extra 0: @6 lost 1 (letter 1) at a word boundary"},
        {"wxyz", "wxyz", "0 run(s), lost 0, extra 0: "},
    };
    for (const Case& c : cases) {
        const auto runs = Audit::differingRuns(c.typed, c.delivered);
        // No value means that the texts were too long to align. Equal texts give an empty list
        // instead, which still has a summary line.
        ASSERT_TRUE(runs) << c.typed;
        EXPECT_EQ(Audit::describeRuns(*runs, 8), c.description) << c.typed << " / " << c.delivered;
    }
}

TEST(NativeLiveTypingAuditRunsTest, TheRunOfCatAsCartHoldsOneExtraLetterInsideAWord) {
    const auto runs = Audit::differingRuns("cat", "cart");
    ASSERT_TRUE(runs);
    // The parts are the offset, the lost classes, the extra classes and whether the run is at a
    // word boundary.
    const std::vector<Audit::DifferingRun> expected{
        {2, {}, {{Audit::CharacterClass::letter, 1}}, false},
    };
    EXPECT_EQ(*runs, expected);
}

TEST(NativeLiveTypingAuditRunsTest, RunsPastTheLimitAreCountedInOneItem) {
    // Nine letters each replaced by a digit, with matching letters between them.
    const auto runs = Audit::differingRuns("aXbXcXdXeXfXgXhXiX", "a1b1c1d1e1f1g1h1i1");
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 9u);
    // With a limit of 8 the ninth run, at offset 17, is only counted as "+1 more", while the
    // totals of 9 lost and 9 extra still cover it.
    const std::string line = Audit::describeRuns(*runs, 8);
    EXPECT_TRUE(line.starts_with("9 run(s), lost 9, extra 9: @1 ")) << line;
    EXPECT_TRUE(line.ends_with("; @15 lost 1 (letter 1) extra 1 (digit 1) inside a word; +1 more")) << line;
}

TEST(NativeLiveTypingAuditRunsTest, MiddlesPastAMillionCellsAreNotAligned) {
    const std::string a(1000, 'a');
    const std::string b(1000, 'b');
    // The matching brackets do not count towards the size. They leave 1000 characters a side, and
    // the table has one more row and column, so 1001 times 1001 cells. With 999 a side it is
    // exactly 1000 times 1000, which is still allowed.
    EXPECT_FALSE(Audit::differingRuns("<" + a + ">", "<" + b + ">"));                    // 1,002,001 cells
    EXPECT_TRUE(Audit::differingRuns("<" + a.substr(1) + ">", "<" + b.substr(1) + ">")); // 1,000,000 cells
    // The limit reaches the log as a reason of its own, so missing runs cannot be read as a match.
    EXPECT_EQ(Audit::runsLine(a, fieldAt("", 0), b), "runs not located: the span is too long to align");
}

TEST(NativeLiveTypingAuditRunsTest, TheRunsLineSaysWhyNoRunWasLocated) {
    struct Case {
        const char* name;
        std::optional<Snapshot> before;
        std::optional<std::string> value;
        std::string line;
    };
    // Offsets count from the insert point: in "x cart" the extra letter is at 2 of the inserted
    // text, not at 4 of the field. With "y cart" the text before the caret no longer fits. The
    // long case inserts 4 * 3 + 257 = 269 characters for a text of three, which counts as a
    // changed field and not as one very long extra run.
    const Case cases[] = {
        {"unreadable", fieldAt("", 0), std::nullopt, "runs not located: the field is unreadable"},
        {"no key-down reading", std::nullopt, "cart", "runs not located: no caret at key-down"},
        {"no caret at key-down", fieldAt("", std::nullopt), "cart", "runs not located: no caret at key-down"},
        {"the text around changed", fieldAt("x ", 2), "y cart",
         "runs not located: the field changed around the insert point"},
        {"inserted past the window", fieldAt("", 0), std::string(4 * 3 + 257, 'c'),
         "runs not located: the field changed around the insert point"},
        {"located", fieldAt("x ", 2), "x cart",
         "1 run(s), lost 0, extra 1: @2 extra 1 (letter 1) inside a word"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Audit::runsLine("cat", c.before, c.value), c.line) << c.name;
    }
}

TEST(NativeLiveTypingAuditRunsTest, TheVerdictLineNamesEachVerdict) {
    EXPECT_EQ(Audit::verdictLine(Verdict::exact(), 5), "exact");
    EXPECT_EQ(Audit::verdictLine(Verdict::fieldChanged(), 5), "field changed around the insert point");
    EXPECT_EQ(Audit::verdictLine(Verdict::unreadable(), 5), "field unreadable (AX gives no value)");
    // The length passed in shows only in this line, as the total in "2 of 5".
    EXPECT_EQ(Audit::verdictLine(Verdict::mismatch(2), 5), "MISMATCH, 2 of 5 characters differ");
}

TEST(NativeLiveTypingAuditRunsTest, CharactersAreClassed) {
    struct Case {
        const char* character;
        Audit::CharacterClass kind;
    };
    // The classes go beyond ASCII: U+0085 and U+2029 are newlines, the no-break space is a space
    // and "½" is a digit. An emoji has no class of its own and comes out as punctuation.
    const Case cases[] = {
        {"\n", Audit::CharacterClass::newline},     {"\r", Audit::CharacterClass::newline},
        {"\u2029", Audit::CharacterClass::newline}, {"\u0085", Audit::CharacterClass::newline},
        {"\t", Audit::CharacterClass::space},       {"\u00a0", Audit::CharacterClass::space},
        {"я", Audit::CharacterClass::letter},       {"7", Audit::CharacterClass::digit},
        {"½", Audit::CharacterClass::digit},        {"—", Audit::CharacterClass::punctuation},
        {"😀", Audit::CharacterClass::punctuation},
    };
    for (const Case& c : cases) {
        // Escaped, so that a failing newline or tab can be read in the message.
        EXPECT_EQ(Audit::characterClass(c.character), c.kind) << Text::escapedControls(c.character);
    }
}

// The plain table, to hold the bit-parallel distance to.
TEST(NativeLiveTypingAuditDistanceTest, TheDistanceIsLevenshteinOverCharactersAcrossWordBlocks) {
    // Both sides are split into graphemes, so a letter or an emoji counts as one character
    // whatever its length in bytes.
    const auto chars = [](std::string_view text) { return Text::graphemes(text); };
    EXPECT_EQ(Audit::editDistance(chars("kitten"), chars("sitting")), 3);
    EXPECT_EQ(Audit::editDistance(chars(""), chars("abc")), 3);
    EXPECT_EQ(Audit::editDistance(chars("abc"), chars("")), 3);
    EXPECT_EQ(Audit::editDistance(chars("ёж😀"), chars("еж😀")), 1);
    // The fixed seed repeats the same rounds, so the round number in a failure is enough to find
    // the case again.
    std::mt19937 random(50);
    const std::vector<std::string> alphabet = {"a", "b", "c", "é", "😀"};
    for (int round = 0; round < 60; ++round) {
        // Lengths go from 0 to 199, so the bit-parallel distance has to work within one machine
        // word and across several.
        std::vector<std::string> a(random() % 200);
        for (auto& c : a) {
            c = alphabet[random() % 5];
        }
        // At most 11 edits are asked for, which keeps the two texts close to each other.
        const auto b = marlet::testing::withRandomEdits(a, static_cast<int>(random() % 12), random, alphabet);
        ASSERT_EQ(Audit::editDistance(a, b), marlet::testing::tableDistance(a, b))
            << "round " << round << " " << a.size();
        // The distance is the same in both directions, so one table value also serves for the
        // swapped call, where the texts trade roles.
        ASSERT_EQ(Audit::editDistance(b, a), marlet::testing::tableDistance(a, b)) << "round " << round;
    }
}

TEST(NativeLiveTypingAuditTest, AnotherBaseMakesTheVerdictExactOnlyWhenTheKeyDownOneDoesNot) {
    struct Case {
        const char* name;
        std::optional<Snapshot> before;
        std::vector<std::optional<Snapshot>> bases;
        std::optional<std::string> value;
        Audit::LocatedVerdict answer;
    };
    // The number in the answer tells which reading was used: 0 for key-down, otherwise the place
    // in bases counted from 1. A base without a reading keeps its place, so "C " after an empty
    // first base is number 2.
    const Case cases[] = {
        {"exact at key-down", fieldAt("A ", 2), {fieldAt("A hi", 4)}, "A hi", {Verdict::exact(), 0}},
        {"the read on return", fieldAt("A ", 2), {fieldAt("B ", 2)}, "B hi", {Verdict::exact(), 1}},
        {"the second base",
         fieldAt("A ", 2),
         {std::nullopt, fieldAt("C ", 2)},
         "C hi",
         {Verdict::exact(), 2}},
        {"no base fits", fieldAt("A ", 2), {fieldAt("B ", 2)}, "C hi", {Verdict::fieldChanged(), 0}},
        {"no caret at key-down",
         fieldAt("A ", std::nullopt),
         {fieldAt("B ", 2)},
         "B ho",
         {Verdict::mismatch(1), 0}},
        {"unreadable", fieldAt("A ", 2), {fieldAt("B ", 2)}, std::nullopt, {Verdict::unreadable(), 0}},
    };
    for (const Case& c : cases) {
        // Another base is taken up only if it makes the verdict exact. For "B ho" the base "B "
        // would leave one wrong letter, so the key-down verdict stands with number 0.
        EXPECT_EQ(Audit::verdictAgainstBases("hi", c.before, c.bases, c.value), c.answer) << c.name;
    }
}

TEST(NativeLiveTypingAuditTest, AnInsertionAtTheCaretIsTheOnlyChangeAllowed) {
    struct Case {
        const char* name;
        std::string text;
        Snapshot before;
        Snapshot now;
        bool insertion;
    };
    // From "Hi wor x" to "Hi world x" the field grows by 2, the caret goes from 6 to 8, and the
    // "ld" between them ends the text "Hi world". When a character is also deleted elsewhere, the
    // growth and the caret no longer agree with such an insertion, even though the right words
    // stand before the caret.
    const Case cases[] = {
        {"unchanged", "", fieldAt("Hi wor", 6), fieldAt("Hi wor", 6), true},
        {"the continuation at the old caret", "Hi world", fieldAt("Hi wor x", 6), fieldAt("Hi world x", 8),
         true},
        {"and a character deleted elsewhere", "Hi world", fieldAt("Hi wor x", 6), fieldAt("i world x", 7),
         false},
        {"longer than the text", "ab", fieldAt("x", 1), fieldAt("xabc", 4), false},
        {"the caret not after the insertion", "Hi world", fieldAt("Hi wor", 6), fieldAt("Hi world", 7),
         false},
        {"inserted elsewhere", "Hi world", fieldAt("Hi wor", 3), fieldAt("Hi world", 5), false},
        {"a selection at leave", "ld", fieldAt("Hi wor", 4, 2), fieldAt("Hi world", 8), false},
        {"a shorter field", "Hi", fieldAt("Hi wor", 6), fieldAt("Hi", 2), false},
        {"nothing inserted, a placeholder now", "Hi", fieldAt("Hi", 2), fieldAt("Hi", 2, 0, "p"), false},
        {"no caret now", "Hi world", fieldAt("Hi wor", 6), fieldAt("Hi world", std::nullopt), false},
    };
    for (const Case& c : cases) {
        // An equal value and caret are not enough: a placeholder that has appeared since makes the
        // answer false.
        EXPECT_EQ(Audit::isInsertionAtCaret(c.text, c.before, c.now), c.insertion) << c.name;
    }
}

TEST(NativeLiveTypingFinishTest, TheFinishVerdictTypesTheRestOnlyIntoTheFieldAsLeft) {
    // The caret at 11 is right after the typed text: 6 characters of "Note: " and 5 of "Hello".
    const Snapshot atLeave = fieldAt("Note: Hello", 11);
    struct Case {
        const char* name;
        NativeLiveTypingFinish::Facts facts;
        std::optional<Snapshot> current;
        NativeLiveTypingFinish::Verdict verdict;
    };
    using V = NativeLiveTypingFinish::Verdict;
    // With these facts the rest may be typed: the two texts agree, the field has focus, secure
    // input is off and the field was read at leave. Each variant below changes one fact, so a
    // refusal has one cause. The values are set by position and depend on the order of the members
    // of Facts.
    const auto facts = [&](std::optional<std::string> suffix) {
        return NativeLiveTypingFinish::Facts{"Hello", "Hello", std::move(suffix), true, false, true,
                                             atLeave, false,   std::nullopt};
    };
    auto disagree = facts(" world");
    disagree.deliveredPrefix = "Hell";
    auto secure = facts(" world");
    secure.secureInput = true;
    auto unfocused = facts(" world");
    unfocused.originalFocused = false;
    // Without a pause by leaving, or with the check skipped, the field is not compared at all, so
    // " world" is typed even where a reading would give "other".
    auto notPaused = facts(" world");
    notPaused.pausedByLeave = false;
    auto skipped = facts(" world");
    skipped.skipFieldCheck = true;
    auto noLeaveReading = facts(" world");
    noLeaveReading.snapshotAtLeave.reset();
    // An empty witness is not the same as none: the whole reading then has to match, caret
    // included. With the caret at 10 the refusal says that the field changed, whereas without a
    // witness a moved caret is reported as typed text not right before the caret.
    auto wholeField = facts(" world");
    wholeField.witness = "";
    // "Hey" is not what stands before the caret in "Note: Hello", so the rest is refused although
    // the field is exactly as left.
    auto witness = facts(" world");
    witness.witness = "Hey";
    const Case cases[] = {
        {"prefix disagrees", disagree, atLeave,
         V::refuse("the typed text and the delivered prefix disagree")},
        {"no continuation", facts(std::nullopt), atLeave,
         V::refuse("the final does not continue the typed text")},
        {"nothing left", facts(""), atLeave, V::complete()},
        {"secure input", secure, atLeave, V::refuse("secure input is on")},
        {"not focused", unfocused, atLeave, V::refuse("the original field is not focused")},
        {"never paused, the field changed", notPaused, fieldAt("other", 0), V::typeSuffix(" world")},
        {"check skipped", skipped, fieldAt("other", 0), V::typeSuffix(" world")},
        {"no reading at leave", noLeaveReading, atLeave,
         V::refuse("the original field cannot be read over AX")},
        {"unreadable now", facts(" world"), std::nullopt,
         V::refuse("the original field cannot be read over AX")},
        {"as left", facts(" world"), atLeave, V::typeSuffix(" world")},
        {"the caret moved", facts(" world"), fieldAt("Note: Hello", 3),
         V::refuse("the typed text is not right before the caret")},
        {"edited before the text", facts(" world"), fieldAt("Nota: Hello", 11),
         V::refuse("the field changed while focus was away")},
        {"whole field equal", wholeField, atLeave, V::typeSuffix(" world")},
        {"whole field differs", wholeField, fieldAt("Note: Hello", 10),
         V::refuse("the field changed while focus was away")},
        {"the witness before the caret", witness, fieldAt("Note: Hello", 11),
         V::refuse("the typed text is not right before the caret")},
    };
    for (const Case& c : cases) {
        // The field is read through a callback, so the verdict decides whether a reading is
        // needed. One reading at most means that the answer cannot mix two states of the field.
        int reads = 0;
        const auto answer = NativeLiveTypingFinish::verdict(c.facts, [&] {
            ++reads;
            return c.current;
        });
        EXPECT_EQ(answer, c.verdict) << c.name;
        EXPECT_LE(reads, 1) << c.name;
        if (!c.facts.pausedByLeave || c.facts.skipFieldCheck) {
            EXPECT_EQ(reads, 0) << c.name;
        }
    }
}

} // namespace
} // namespace marlet
