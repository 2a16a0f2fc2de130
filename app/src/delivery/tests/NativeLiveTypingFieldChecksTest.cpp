/*
 * Exercises the comparisons that tell from field snapshots whether typed text arrived and still
 * stands where it was put, along with the paste batching of line breaks and the wording of
 * refusals. Most checks share one method: take a value and caret, cut the value at the caret in
 * UTF-16 units, and compare the pieces with the expected text. A missing caret or one outside the
 * value mostly yields a refusal or no answer instead of a guess.
 */
#include "delivery/NativeLiveTypingFieldChecks.hpp"

#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingPastePolicy.hpp"
#include "delivery/NativeLiveTypingRefusal.hpp"
#include "delivery/Paste.hpp"
#include "delivery/tests/FieldAt.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using testing::fieldAt;

namespace Checks = NativeLiveTypingFieldChecks;
namespace Audit = NativeLiveTypingAudit;
using Snapshot = DeliveryRepair::FieldSnapshot;
using Verdict = Audit::Verdict;

// The text before the caret and after the selection must be unchanged; what lies between them is
// compared with the typed text. "Hello  again" with the caret at 6 against "Hello world again"
// leaves "world", which is exact.
TEST(NativeLiveTypingAuditTest, TheVerdictComparesTheTextInsertedAtTheKeyDownCaret) {
    struct Case {
        const char* name;
        std::string typed;
        std::optional<Snapshot> before;
        std::optional<std::string> value;
        Verdict verdict;
    };
    // Changed surroundings give fieldChanged, not a mismatch, because the inserted part can no
    // longer be isolated. Without a caret the typed text is searched for in the whole value, and a
    // near match still gives a distance. "wordl" for "world" costs 2, since swapped letters count
    // as two substitutions.
    const Case cases[] = {
        {"exact at the caret", "world", fieldAt("Hello  again", 6), "Hello world again", Verdict::exact()},
        {"a selection replaced", "there", fieldAt("Hi you", 3, 3), "Hi there", Verdict::exact()},
        {"canonically equal", "école", fieldAt("", 0), "e\u0301cole", Verdict::exact()},
        {"one letter off", "world", fieldAt("Hello ", 6), "Hello wordl", Verdict::mismatch(2)},
        {"the placeholder counts as empty", "Paris", fieldAt("Search", 6, 0, "Search"), "Paris",
         Verdict::exact()},
        {"the text around changed", "world", fieldAt("Hello ", 6), "Jello world", Verdict::fieldChanged()},
        {"unreadable", "world", fieldAt("", 0), std::nullopt, Verdict::unreadable()},
        {"no caret, contained", "world", fieldAt("x", std::nullopt), "a world b", Verdict::exact()},
        {"no caret, eleven letters one changed", "abcdefghijk", std::nullopt, "xx abcdefgh1jk yy",
         Verdict::mismatch(1)},
        {"a negative caret", "a", fieldAt("ab", -1), "ab", Verdict::fieldChanged()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Audit::verdict(c.typed, c.before, c.value), c.verdict) << c.name;
    }
    // For one typed character the limit is 4 * 1 + 256 = 260 inserted units, and this string has
    // 261. One unit less is still compared: 1 substitution and 259 insertions make the distance of
    // 260.
    const std::string hundredAndFive(4 * 1 + 256 + 1, 'x');
    EXPECT_EQ(Audit::verdict("a", fieldAt("", 0), hundredAndFive), Verdict::fieldChanged())
        << "past 4n + 256";
    EXPECT_EQ(Audit::verdict("a", fieldAt("", 0), hundredAndFive.substr(1)), Verdict::mismatch(260));
    // An empty result means that the field is unchanged, while no value means that the insertion
    // cannot be determined. Callers have to keep the two apart.
    EXPECT_EQ(Audit::insertedText(fieldAt("ab", 1), "aXb"), "X");
    EXPECT_EQ(Audit::insertedText(fieldAt("ab", 1), "ab"), "") << "nothing inserted";
    EXPECT_EQ(Audit::insertedText(fieldAt("ab", 1), "b"), std::nullopt) << "shorter than before";
    EXPECT_EQ(Audit::insertedText(fieldAt("ab", std::nullopt), "aXb"), std::nullopt);
    EXPECT_EQ(Audit::insertedText(fieldAt("ab", 1, 2), "aXb"), std::nullopt)
        << "the selection runs past the value";
    // Replacing "k" with "s" and adding a final "s" makes 2.
    EXPECT_EQ(Audit::editDistance({"k", "i", "t"}, {"s", "i", "t", "s"}), 2);
    EXPECT_EQ(Audit::editDistance({}, {"a", "b"}), 2);
}

TEST(NativeLiveTypingFieldChecksTest, TheTextIsFoundBeforeTheCaretOrBehindItsAnchor) {
    EXPECT_TRUE(Checks::textBeforeCaret("lo", fieldAt("hello world", 5)));
    EXPECT_FALSE(Checks::textBeforeCaret("", fieldAt("hello", 5)));
    EXPECT_FALSE(Checks::textBeforeCaret("lo", fieldAt("hello", 5, 1))) << "a selection";
    EXPECT_FALSE(Checks::textBeforeCaret("lo", fieldAt("hello", std::nullopt)));
    EXPECT_FALSE(Checks::textBeforeCaret("lo", fieldAt("hello", 6))) << "a caret past the value";
    // The emoji takes two units after the "a", so the caret behind it is 3 and not 2.
    EXPECT_TRUE(Checks::textBeforeCaret("🙂", fieldAt("a🙂", 3))) << "UTF-16 carets";

    // Exactly 40 units long. Dropping the first 8 leaves the 32 that the anchor compares, so the
    // match holds whatever precedes them; dropping 9 leaves 31 and fails.
    const std::string long40 = "The quick brown fox jumps over a lazy do";
    EXPECT_TRUE(Checks::caretAnchorMatches(long40, fieldAt("xx" + long40.substr(8), 34)))
        << "only the last 32 units are compared";
    EXPECT_FALSE(Checks::caretAnchorMatches(long40, fieldAt(long40.substr(9), 31)));
    // A text shorter than the anchor length is compared whole.
    EXPECT_TRUE(Checks::caretAnchorMatches("abc", fieldAt("xabc", 4)));
    EXPECT_FALSE(Checks::caretAnchorMatches("", fieldAt("x", 1)));

    // Cutting the two units of "lo" moves the caret from 5 to 3 and keeps the text behind it. The
    // expected snapshot is built without the placeholder passed in.
    EXPECT_EQ(Checks::withoutTextBeforeCaret("lo", fieldAt("hello world", 5, 0, "p")),
              fieldAt("hel world", 3));
    EXPECT_EQ(Checks::withoutTextBeforeCaret("xy", fieldAt("hello", 5)), std::nullopt);
}

// Covers three questions that must not be confused: whether a change was purely an insertion at
// the old caret, whether a text stands at a recorded offset, and whether exactly the typed text
// went in at the caret.
TEST(NativeLiveTypingFieldChecksTest, InsertionsAtTheCaretAndRecordedPlacesAreTold) {
    struct Case {
        const char* name;
        Snapshot before;
        Snapshot after;
        bool insertion;
    };
    // An unchanged field passes as an insertion of nothing. In "ab" to "aXYb" the "a" before the
    // caret and the "b" after it survive, and the new caret is not before the old one. "abc" to
    // "aXc" fails because "bc" no longer ends the value.
    const Case cases[] = {
        {"unchanged", fieldAt("abc", 1), fieldAt("abc", 1), true},
        {"inserted at the caret", fieldAt("ab", 1), fieldAt("aXYb", 3), true},
        {"inserted elsewhere", fieldAt("ab", 1), fieldAt("abXY", 4), false},
        {"a character deleted elsewhere", fieldAt("abc", 1), fieldAt("aXc", 2), false},
        {"the after caret before the insert point", fieldAt("ab", 1), fieldAt("aXb", 0), false},
        {"a selection before", fieldAt("ab", 1, 1), fieldAt("aXb", 2), false},
        {"no caret after", fieldAt("ab", 1), fieldAt("aXb", std::nullopt), false},
        {"shorter after", fieldAt("abc", 1), fieldAt("ab", 1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Checks::insertionOnly(c.before, c.after), c.insertion) << c.name;
    }
    // "lo w" stands at units 3 to 6 of an 11-unit value. The counts 5 and 6 just fit into that
    // length, while 6 and 6 would need 12.
    EXPECT_TRUE(Checks::textStandsAt("lo w", 3, fieldAt("hello world", 0), 5, 6, false));
    EXPECT_FALSE(Checks::textStandsAt("lo w", 3, fieldAt("hello world", 0), 6, 6, false)) << "too short";
    // The last argument set to true refuses, although the text is there and both counts are zero.
    EXPECT_FALSE(Checks::textStandsAt("lo w", 3, fieldAt("hello world", 0), 0, 0, true));
    EXPECT_FALSE(Checks::textStandsAt("lo w", std::nullopt, fieldAt("hello world", 0), 0, 0, false));
    // Starting at 8, four units would end at 12, past the value's 11; the range has to be checked
    // before the text is cut out.
    EXPECT_FALSE(Checks::textStandsAt("lo w", 8, fieldAt("hello world", 0), 0, 0, false)) << "past the end";
    EXPECT_FALSE(Checks::textStandsAt("", 3, fieldAt("hello world", 0), 0, 0, false));

    // The caret must end right behind the typed text: 6 + 5 = 11. With the caret at 8 the same
    // value is refused.
    EXPECT_TRUE(Checks::typedTextAtCaret("world", fieldAt("Hello ", 6), fieldAt("Hello world", 11)));
    EXPECT_FALSE(Checks::typedTextAtCaret("world", fieldAt("Hello ", 6), fieldAt("Hello world", 8)));
    EXPECT_FALSE(Checks::typedTextAtCaret("world", fieldAt("Hi ", 3), fieldAt("Hello world", 11)));
    // Typing nothing is confirmed just when the field did not change either.
    EXPECT_TRUE(Checks::typedTextAtCaret("", fieldAt("Hi", 2), fieldAt("Hi", 2)));
    EXPECT_FALSE(Checks::typedTextAtCaret("", fieldAt("Hi", 2), fieldAt("Hi!", 3)));
    EXPECT_FALSE(Checks::typedTextAtCaret("x", fieldAt("Hi", 3), fieldAt("Hix", 3)));
}

// Looks for the longest beginning of the text that ends at the caret. Twelve UTF-16 units are
// enough and eleven are too few, since a short match could be chance; the result is counted in
// characters.
TEST(NativeLiveTypingFieldChecksTest, ThePrefixSearchFindsHowMuchOfTheTextEndsAtTheCaret) {
    const std::string text = "hello there general kenobi";
    struct Case {
        const char* name;
        std::optional<Snapshot> snapshot;
        std::optional<std::int64_t> characters;
    };
    // In the second case the caret at 16 follows "> " and 14 characters of the text, so the answer
    // is 14. Text after the caret plays no part.
    const Case cases[] = {
        {"all of it", fieldAt("> " + text, 28), 26},
        {"its first fourteen", fieldAt("> hello there ge!", 16), 14},
        {"eleven units are too few", fieldAt("hello there", 11), std::nullopt},
        {"not at the caret", fieldAt(text + "!", 27), std::nullopt},
        {"a selection", fieldAt(text, 26, 1), std::nullopt},
        {"no caret", fieldAt(text, std::nullopt), std::nullopt},
        {"a caret past the value", fieldAt(text, 27), std::nullopt},
        {"no snapshot", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paste::locateTextInField(text, c.snapshot), c.characters) << c.name;
    }
    // Shorter beginnings such as the first 12 characters end at this caret as well; the longest,
    // 15, has to win or text would be typed twice.
    EXPECT_EQ(Paste::locateTextInField("abcabcabcabcabcabc", fieldAt("xabcabcabcabcabc", 16)), 15)
        << "the longest border that ends at the caret";
    EXPECT_EQ(
        Paste::locateTextInField("🙂🙂🙂🙂🙂🙂🙂", fieldAt("🙂🙂🙂🙂🙂🙂", 12)), 6)
        << "twelve units, six characters";
    // The whole text stands before the caret, yet its 5 units are below the minimum, so it is not
    // located.
    EXPECT_EQ(Paste::locateTextInField("short", fieldAt("short", 5)), std::nullopt);

    // The first snapshot must hold the whole text before its caret; the second is then searched
    // for how much of it remains. Nothing is returned when the second still has it whole, because
    // nothing needs locating.
    EXPECT_EQ(Checks::locateWritten(text, fieldAt(text, 26), fieldAt("> hello there ge", 16)), 14);
    EXPECT_EQ(Checks::locateWritten(text, fieldAt(text, 26), fieldAt(text, 26)), std::nullopt)
        << "right before the caret";
    EXPECT_EQ(Checks::locateWritten(text, fieldAt("other", 5), fieldAt("> hello there ge", 16)),
              std::nullopt);
    EXPECT_TRUE(Checks::textBeforeCaretOrLocated(text, fieldAt(text, 26), fieldAt("> hello there ge", 16)));
    // Without the first snapshot the partial match does not count, though the second one is
    // unchanged.
    EXPECT_FALSE(Checks::textBeforeCaretOrLocated(text, std::nullopt, fieldAt("> hello there ge", 16)));
}

TEST(NativeLiveTypingFieldChecksTest, TheWitnessIsFoundAgainstTheReadingAtLeave) {
    const std::string witness = "typed before the leave";
    // The witness has 22 units, so with "a " in front the caret at leave stands right behind it at
    // 24.
    const Snapshot leave = fieldAt("a " + witness, 24);
    EXPECT_TRUE(Checks::witnessInField(witness, fieldAt("a " + witness, 24), leave, false)) << "its anchor";
    EXPECT_TRUE(Checks::witnessInField(witness, fieldAt("a " + witness + " and more", 33), leave, false))
        << "an insertion at the caret of the leave";
    EXPECT_TRUE(Checks::witnessInField(witness, fieldAt("a " + witness + "!", 25), leave, false))
        << "the reading at leave has it and the field changed only at its caret";
    // The caret gives no anchor, and "x" in place of "a " means that the field changed outside the
    // caret of the leave, so the earlier reading proves nothing.
    EXPECT_FALSE(Checks::witnessInField(witness, fieldAt("x" + witness + "!", 0), leave, false));
    EXPECT_FALSE(Checks::witnessInField(witness, fieldAt("a " + witness, 0), std::nullopt, false));

    // A witness as short as "hi" could match by chance. It counts when the value is the same as at
    // leave and the last argument is false; one added "!" is enough to refuse it.
    const Snapshot shortLeave = fieldAt("say hi", 6);
    EXPECT_TRUE(Checks::witnessInField("hi", fieldAt("say hi", 6), shortLeave, false));
    EXPECT_FALSE(Checks::witnessInField("hi", fieldAt("say hi", 6), shortLeave, true)) << "the person typed";
    EXPECT_FALSE(Checks::witnessInField("hi", fieldAt("say hi!", 6), shortLeave, false))
        << "the value changed";
}

// The flag decides whether the leading run of breaks goes out alone or waits for text. With it
// set, the batch extends through blanks to the first piece that is not blank, so "\n", " ", "x",
// "y" gives "\n x" and leaves "y" queued. If no such piece is there yet, nothing is returned. A
// queue that does not begin with a break gives nothing either way.
TEST(NativeLiveTypingPastePolicyTest, ALineBreakGoesOutWithItsRunOrWithTheTextAfterIt) {
    using Queue = std::vector<std::string>;
    struct Case {
        Queue queued;
        std::optional<std::string> alone;
        std::optional<std::string> withFollowingText;
    };
    const Case cases[] = {
        {{"\n", "\n", "a"}, "\n\n", "\n\na"},
        {{"\n", " ", " "}, "\n", std::nullopt},
        {{"\n", " ", "x", "y"}, "\n", "\n x"},
        {{"\r", "\u2028", "b"}, "\r\u2028", "\r\u2028b"},
        {{"\r\n", "\u0085"}, "\r\n\u0085", std::nullopt},
        {{"a", "\n"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativeLiveTypingPastePolicy::leadingBreakBatch(c.queued, false), c.alone);
        EXPECT_EQ(NativeLiveTypingPastePolicy::leadingBreakBatch(c.queued, true), c.withFollowingText);
    }
}

// Compares whole lines, so a change of wording fails here. The lookup details appear only if a
// status code is present, and the last argument picks between the two endings about the manual
// wake.
TEST(NativeLiveTypingRefusalTest, EachRefusalHasItsLine) {
    using Refusal = NativeLiveTypingRefusal;
    EXPECT_EQ(
        Refusal::logLine("Chrome", Refusal::noFocusedElement(-25212, 120, false)),
        "Native live typing refused in Chrome: no focused element (owner lookup AX -25212 (no value) after "
        "120 ms, no immediate manual wake; Chromium preparation may be asynchronous)");
    EXPECT_EQ(
        Refusal::logLine("Chrome", Refusal::noFocusedElement(-25204, 600, true)),
        "Native live typing refused in Chrome: no focused element (owner lookup AX -25204 (request could "
        "not complete) after 600 ms, manual tree wake accepted; second owner lookup still empty)");
    EXPECT_EQ(Refusal::logLine("?", Refusal::noFocusedElement(std::nullopt, 120, false)),
              "Native live typing refused in ?: no focused element");
    EXPECT_EQ(Refusal::logLine("Notes", Refusal::notEditable("AXButton")),
              "Native live typing refused in Notes: the focused element is not editable (role AXButton)");
    EXPECT_EQ(Refusal::logLine("Notes", Refusal::of(Refusal::Kind::foreignOwner)),
              "Native live typing refused in Notes: the focused element belongs to another process");
    EXPECT_EQ(Refusal::logLine("Notes", Refusal::of(Refusal::Kind::secure)),
              "Native live typing refused in Notes: secure field");
    // The line leaves out the application name that was passed, as there is no frontmost
    // application to name.
    EXPECT_EQ(Refusal::logLine("Notes", Refusal::of(Refusal::Kind::noFrontmostApp)),
              "Native live typing refused: no frontmost application");
    // A code without a known description is printed as the bare number, with no parentheses.
    const std::pair<std::int32_t, const char*> codes[] = {
        {0, "AX 0 (answered with something that is not an element)"},
        {-25211, "AX -25211 (accessibility API disabled)"},
        {-25205, "AX -25205 (attribute unsupported)"},
        {-25200, "AX -25200"},
    };
    for (const auto& [code, text] : codes) {
        EXPECT_EQ(Refusal::axStatusText(code), text);
    }
}

} // namespace
} // namespace marlet
