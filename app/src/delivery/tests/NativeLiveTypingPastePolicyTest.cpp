/*
 * Checks the decisions around a multiline paste, made from field readings alone. anchorCheck() and
 * preflight() compare the typed text with the reading before a paste, and fieldAfterInsertion()
 * predicts the reading after it. verify() compares that prediction with what was read and stores
 * an anchor in the proof, which helps later checks when the editor has dropped line breaks. The
 * proof is the state carried from one paste to the next, and a refusal leaves it as it was.
 * Outcomes and log details are derived from the same reasons and readings, with offsets in UTF-16
 * units.
 */
#include "delivery/NativeLiveTypingPastePolicy.hpp"

#include "delivery/tests/FieldAt.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using testing::fieldAt;

namespace Policy = NativeLiveTypingPastePolicy;
using Snapshot = DeliveryRepair::FieldSnapshot;
using Proof = NativeLiveTypingParagraphProof;
using Outcome = NativeLiveTypingPasteOutcome;

TEST(NativeLiveTypingPastePolicyTest, BasicChecksOfTextAndReadings) {
    // The last block is what follows the final line break, and blanks in it do not count as text.
    // U+2029 ends a block too, so nothing is left behind it.
    EXPECT_FALSE(Policy::lastBlockHasText("a\n \t"));
    EXPECT_TRUE(Policy::lastBlockHasText("a\nb"));
    EXPECT_TRUE(Policy::lastBlockHasText("ab"));
    EXPECT_FALSE(Policy::lastBlockHasText("\n\n"));
    EXPECT_FALSE(Policy::lastBlockHasText("a\u2029"));

    // CRLF counts as its two units, while a break with more text behind it counts as none.
    EXPECT_EQ(Policy::trailingLineBreakUnits("ab\r\n"), 2);
    EXPECT_EQ(Policy::trailingLineBreakUnits("a\n b"), 0);
    EXPECT_EQ(Policy::trailingLineBreakUnits(""), 0);

    // The selected unit "|" is replaced by the two inserted ones, so the caret moves from 2 to 4.
    EXPECT_EQ(Policy::fieldAfterInsertion("\nX", fieldAt("ab|cd", 2, 1, "p")), fieldAt("ab\nXcd", 4, 0, "p"));
    // A value equal to the placeholder is treated as an empty field, so the text starts at 0
    // although the caret was read as 6.
    EXPECT_EQ(Policy::fieldAfterInsertion("hi", fieldAt("Search", 6, 0, "Search")),
              fieldAt("hi", 2, 0, "Search"));
    // There is no prediction for empty text, for a selection reaching past the end (2 + 1 in a
    // value of 2 units) or for a missing caret.
    EXPECT_FALSE(Policy::fieldAfterInsertion("", fieldAt("ab", 1)));
    EXPECT_FALSE(Policy::fieldAfterInsertion("x", fieldAt("ab", 2, 1)));
    EXPECT_FALSE(Policy::fieldAfterInsertion("x", fieldAt("ab", std::nullopt)));

    // The caret has to stand directly before a lone final line feed. At 4 it is already behind the
    // feed, and with two feeds neither is alone.
    EXPECT_TRUE(Policy::endsWithSingleTerminalLF(fieldAt("abc\n", 3)));
    EXPECT_FALSE(Policy::endsWithSingleTerminalLF(fieldAt("abc\n", 4)));
    EXPECT_FALSE(Policy::endsWithSingleTerminalLF(fieldAt("abc\n\n", 3)));
    EXPECT_FALSE(Policy::endsWithSingleTerminalLF(std::nullopt));

    // The caret must move by exactly the given count: 1 + 3 = 4, so 3 is refused.
    EXPECT_TRUE(Policy::caretAdvanced(3, fieldAt("ab", 1), fieldAt("axyzb", 4)));
    EXPECT_FALSE(Policy::caretAdvanced(3, fieldAt("ab", 1), fieldAt("axyzb", 3)));
    // The caret read in a placeholder is taken as 0, which makes 2 an advance of 2.
    EXPECT_TRUE(Policy::caretAdvanced(2, fieldAt("Search", 6, 0, "Search"), fieldAt("hi", 2)));
    EXPECT_TRUE(Policy::caretAdvanced(2, fieldAt("ab", 0), fieldAt("xyab", 2)));
    EXPECT_TRUE(Policy::caretAdvanced(0, fieldAt("ab", 1), fieldAt("ab", 1)));
    // Value and caret are the same here; the different placeholder alone makes the answer false.
    EXPECT_FALSE(Policy::caretAdvanced(0, fieldAt("ab", 1), fieldAt("ab", 1, 0, "p")));
    EXPECT_FALSE(Policy::caretAdvanced(-1, fieldAt("ab", 1), fieldAt("ab", 0)));
    EXPECT_FALSE(Policy::caretAdvanced(1, fieldAt("ab", 1), fieldAt("abc", 2, 1)));
}

TEST(NativeLiveTypingPastePolicyTest, TheAnchorCheckNamesTheFirstReasonThatApplies) {
    // The caret stands between the two spaces, so "you" typed there gives "Hi you end" with the
    // caret at 3 + 3 = 6. The rows depart from that one result.
    const Snapshot original = fieldAt("Hi  end", 3);
    struct Case {
        const char* name;
        std::string typed;
        std::optional<Snapshot> original;
        Snapshot current;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"unreadable original", "you", std::nullopt, fieldAt("Hi you end", 6), "original-field-unreadable"},
        {"no original caret", "you", fieldAt("Hi  end", std::nullopt), fieldAt("Hi you end", 6),
         "original-caret-unreadable"},
        {"no current caret", "you", original, fieldAt("Hi you end", std::nullopt),
         "current-caret-unreadable"},
        {"delivered at the caret", "you", original, fieldAt("Hi you end", 6), std::nullopt},
        {"nothing typed and changed", "", original, fieldAt("Hi  end!", 3),
         "field-or-caret-changed-from-original"},
        {"nothing typed, unchanged", "", original, original, std::nullopt},
        {"a selection", "you", original, fieldAt("Hi you end", 5, 1), "current-selection-is-not-collapsed"},
        {"caret past the end", "you", original, fieldAt("Hi you end", 11), "current-caret-out-of-bounds"},
        {"a letter off", "you", original, fieldAt("Hi yoo end", 5), "live-prefix-not-at-current-caret"},
        {"typed stands but differs", "you", original, fieldAt("Hi yyou end", 7),
         "live-region-does-not-match-prefix"},
        {"typed stands, field around changed", "you", original, fieldAt("Ho you end", 6),
         "surrounding-field-changed"},
        {"caret advanced by the text's length", "you", original, fieldAt("Hi xyz end", 6),
         "caret-advanced-by-live-text-only"},
    };
    // Similar readings get different reasons. In "Hi yyou end" the live text does end at the
    // caret, but the region from 3 to 7 holds "yyou". In "Hi xyz end" the caret is at the right 6,
    // yet the text before it is not "you", so a matching advance is not accepted as proof.
    for (const Case& c : cases) {
        EXPECT_EQ(Policy::anchorCheck(c.typed, c.original, c.current, std::nullopt, "\n"), c.reason)
            << c.name;
    }
}

// The original reading ends in a line feed that is gone after typing: "abc\n" became "abcde".
// anchorCheck() refuses this by itself, while preflight() accepts it by comparing with "abc" at
// caret 3 and keeps that shortened original in the proof.
TEST(NativeLiveTypingPastePolicyTest, APhantomTerminalLineFeedIsNormalisedOnceAtTheFirstPreflight) {
    const Snapshot original = fieldAt("abc\n", 3);
    const Snapshot current = fieldAt("abcde", 5);
    EXPECT_TRUE(Policy::anchorCheck("de", original, current, std::nullopt, "\n"));
    Proof proof;
    EXPECT_EQ(Policy::preflight("de", "\n", original, current, proof), std::nullopt);
    EXPECT_EQ(proof.originalWithoutTerminalLF, fieldAt("abc", 3));

    Proof later = proof;
    later.originalWithoutTerminalLF.reset();
    later.originalIsKeyDown = false;
    EXPECT_TRUE(Policy::preflight("de", "\n", original, current, later)) << "only for a key-down original";
    EXPECT_FALSE(later.originalWithoutTerminalLF);

    // An anchor means that an earlier paste was already verified, and from then on the original is
    // no longer adjusted.
    Proof anchored;
    anchored.anchor = Proof::CaretAnchor{fieldAt("abc", 3), 1, 0};
    EXPECT_TRUE(Policy::preflight("de", "\n", original, current, anchored)) << "not after a verified paste";
    EXPECT_FALSE(anchored.originalWithoutTerminalLF);

    Proof again;
    // Leaving out the line feed does not help when the typed text itself differs, and the
    // shortened original must not be kept after such a failure.
    EXPECT_TRUE(Policy::preflight("dx", "\n", original, current, again));
    EXPECT_EQ(again, Proof{}) << "a refused preflight leaves the proof as it was";
}

// A caret one unit short of the expected place is accepted after two pasted breaks, but not after
// one, and two units short is refused. The value has to match in either case.
TEST(NativeLiveTypingPastePolicyTest, AVerifiedPasteLeavesTheAnchorForTheNext) {
    const Snapshot original = fieldAt("Hi ", 3);
    const auto expected = Policy::fieldAfterInsertion("\n\n", fieldAt("Hi you", 6));
    ASSERT_EQ(expected, fieldAt("Hi you\n\n", 8));
    struct Case {
        const char* name;
        std::string paste;
        Snapshot expected;
        std::optional<Snapshot> current;
        bool verified;
        std::int64_t breaksAfterCaret;
    };
    const Case cases[] = {
        {"exact", "\n\n", *expected, fieldAt("Hi you\n\n", 8), true, 0},
        {"caret one before the two breaks' end", "\n\n", *expected, fieldAt("Hi you\n\n", 7), true, 1},
        {"caret two before", "\n\n", *expected, fieldAt("Hi you\n\n", 6), false, 0},
        {"one break, caret one before", "\n", fieldAt("Hi you\n", 7), fieldAt("Hi you\n", 6), false, 0},
        {"another value", "\n\n", *expected, fieldAt("Hi you\n", 7), false, 0},
        {"unreadable", "\n\n", *expected, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        Proof proof;
        const std::optional<Snapshot> originalReading = original;
        const bool verified = Policy::verify(
            {c.expected, c.paste, "you", c.current, originalReading, originalReading, false, false}, proof);
        EXPECT_EQ(verified, c.verified) << c.name;
        if (verified) {
            // The anchor counts 5 typed units, 3 for "you" and 2 for the breaks. Its last number
            // is the expected caret less the caret read, so 8 - 7 = 1 in the tolerated case.
            EXPECT_EQ(proof.anchor, (Proof::CaretAnchor{*c.current, 5, c.breaksAfterCaret})) << c.name;
        } else {
            EXPECT_EQ(proof, Proof{}) << c.name;
        }
    }
}

// The anchor covers 4 of the 6 typed units, so "yo" is what was typed since. It must stand
// directly behind the anchor's "Hi", with the caret at 2 + 2 = 4, once the two breaks are gone.
TEST(NativeLiveTypingPastePolicyTest, TheTextBehindOurParagraphContinuesAfterDroppedBreaks) {
    // The last paste left "Hi\n\n" with the caret before the breaks; the editor then dropped them.
    const Proof::CaretAnchor anchor{fieldAt("Hi\n\n", 2), 4, 2};
    EXPECT_TRUE(Policy::ourTextBehindOurParagraph("Hi\n\nyo", "\n\n", anchor, fieldAt("Hiyo", 4)));
    // Each call from here changes one condition: the paste is more than breaks, the caret is off,
    // the text before the paragraph differs, nothing was typed since, no breaks were left behind
    // the caret, or the anchor had other text there.
    EXPECT_FALSE(Policy::ourTextBehindOurParagraph("Hi\n\nyo", "\nx", anchor, fieldAt("Hiyo", 4)));
    EXPECT_FALSE(Policy::ourTextBehindOurParagraph("Hi\n\nyo", "\n\n", anchor, fieldAt("Hiyo", 3)));
    EXPECT_FALSE(Policy::ourTextBehindOurParagraph("Hi\n\nyo", "\n\n", anchor, fieldAt("Hoyo", 4)));
    EXPECT_FALSE(Policy::ourTextBehindOurParagraph("Hi\n\n", "\n\n", anchor, fieldAt("Hi", 2)));
    EXPECT_FALSE(Policy::ourTextBehindOurParagraph(
        "Hi\n\nyo", "\n\n", Proof::CaretAnchor{fieldAt("Hi\n\n", 2), 4, 0}, fieldAt("Hiyo", 4)));
    EXPECT_FALSE(Policy::ourTextBehindOurParagraph(
        "Hi\n\nyo", "\n\n", Proof::CaretAnchor{fieldAt("Hi\nx", 2), 4, 2}, fieldAt("Hiyo", 4)));
    // The breaks in the typed text are missing from the field, so a plain comparison would fail;
    // the anchor is what lets the check pass.
    EXPECT_EQ(Policy::anchorCheck("Hi\n\nyo", fieldAt("", 0), fieldAt("Hiyo", 4), anchor, "\n\n"),
              std::nullopt);
}

// These two exceptions have their own flags in the call to verify(). With a flag off, the same
// readings are refused, and with it on, the live text still has to fit.
TEST(NativeLiveTypingPastePolicyTest, APlaceholderOrAPhantomLineFeedVerifiesOnlyWhenAllowed) {
    // The field still showed its placeholder when the paste was planned, though "Hi" was typed.
    const std::optional<Snapshot> placeholder = fieldAt("Type here", 0, 0, "Type here");
    // Predicted from a field that counts as empty, so the expected value lacks the "Hi" that the
    // later reading contains.
    const Snapshot expected = fieldAt("\nok", 3, 0, "Type here");
    const std::optional<Snapshot> read = fieldAt("Hi\nok", 5);
    Proof proof;
    EXPECT_FALSE(
        Policy::verify({expected, "\nok", "Hi", read, placeholder, placeholder, false, false}, proof));
    EXPECT_FALSE(
        Policy::verify({expected, "\nok", "Ho", read, placeholder, placeholder, true, false}, proof));
    EXPECT_TRUE(Policy::verify({expected, "\nok", "Hi", read, placeholder, placeholder, true, false}, proof));
    // The typed units are 2 for "Hi" and 3 for the paste. The break count is negative because the
    // caret was read at 5, behind the expected 3.
    EXPECT_EQ(proof.anchor, (Proof::CaretAnchor{*read, 5, -2}));

    const std::optional<Snapshot> phantom = fieldAt("ab\n", 2);
    const auto afterPaste = Policy::fieldAfterInsertion("\ncd", *phantom);
    // The paste goes in before the final line feed, so the prediction still ends with one, while
    // the reading below does not.
    ASSERT_EQ(afterPaste, fieldAt("ab\ncd\n", 5));
    const std::optional<Snapshot> withoutLF = fieldAt("ab\ncd", 5);
    Proof normalised;
    EXPECT_FALSE(
        Policy::verify({*afterPaste, "\ncd", "", withoutLF, phantom, phantom, false, false}, normalised));
    EXPECT_FALSE(
        Policy::verify({*afterPaste, "\ncd", "x", withoutLF, phantom, phantom, false, true}, normalised));
    // With the flag set and no live text, the missing feed is accepted, and the original is kept
    // without it for later checks.
    EXPECT_TRUE(
        Policy::verify({*afterPaste, "\ncd", "", withoutLF, phantom, phantom, false, true}, normalised));
    EXPECT_EQ(normalised.originalWithoutTerminalLF, fieldAt("ab", 2));
}

// These reasons are reported as unsupported. A reason outside the list, even an unknown one such
// as "anything", becomes notPosted, so a new reason must be added to the policy if it is to count
// as unsupported.
TEST(NativeLiveTypingPastePolicyTest, SevenReasonsMeanTheFieldCannotBeProven) {
    for (const char* reason :
         {"current-field-unreadable", "original-field-unreadable", "original-caret-unreadable",
          "current-caret-unreadable", "surrounding-field-changed", "live-region-does-not-match-prefix",
          "caret-advanced-by-live-text-only"}) {
        EXPECT_EQ(Policy::outcomeForPreflightRefusal(reason), Outcome::unsupported) << reason;
    }
    for (const char* reason :
         {"live-prefix-not-at-current-caret", "current-caret-out-of-bounds", "anything"}) {
        EXPECT_EQ(Policy::outcomeForPreflightRefusal(reason), Outcome::notPosted) << reason;
    }
}

TEST(NativeLiveTypingPastePolicyTest, TheDetailsDescribeTheReadings) {
    Proof proof;
    // The typed text is 6 units and the anchor covers 4, which leaves the 2 reported as typed
    // since the anchor.
    proof.anchor = Proof::CaretAnchor{fieldAt("Hi\n\n", 2), 4, 2};
    EXPECT_EQ(
        Policy::preflightDetail("Hi\n\nyo", "\n\n", fieldAt("abc\n", 3), fieldAt("Hiyo", 4), proof),
        "typedUTF16=6 originalUTF16=4 originalCaret=3 originalSelection=0 currentUTF16=4 currentCaret=4 "
        "currentSelection=0 prefixAtCaret=false anchorUTF16=4 anchorCaret=2 typedSinceAnchorUTF16=2 "
        "pastingUTF16=2 pastingTwoLineBreaks=true ourTextBehindOurParagraph=true "
        "originalSuffixSingleLF=true terminalLFNormalized=false");
    // A missing reading is written as -1, and without an anchor the fields about it are left out
    // of the line.
    EXPECT_EQ(
        Policy::preflightDetail("ab", "\n", std::nullopt, fieldAt("ab", 2), Proof{}),
        "typedUTF16=2 originalUTF16=-1 originalCaret=-1 originalSelection=-1 currentUTF16=2 currentCaret=2 "
        "currentSelection=0 prefixAtCaret=true originalSuffixSingleLF=false terminalLFNormalized=false");

    // With no current reading the line stops after the expected length, since there is nothing to
    // compare.
    EXPECT_EQ(Policy::verifyDetail(fieldAt("Hi\n", 2), fieldAt("Hi a\n", 4), std::nullopt),
              "currentReadable=false expectedUTF16=5");
    // Three units differ: a no-break space for the space, "A" for "a", and the final line feed
    // that is missing. The first two are counted in their classes, but the missing unit is in
    // none, so the class counts add up to 2 and not 3.
    EXPECT_EQ(
        Policy::verifyDetail(fieldAt("Hi\n", 2), fieldAt("Hi a\nb\n", 6), fieldAt("Hi\u00a0A\nb", 6)),
        "currentReadable=true baseUTF16=3 expectedUTF16=7 currentUTF16=6 expectedCaret=6 currentCaret=6 "
        "currentSelection=0 basePrefixEqual=true tailNewlines=1 tailWhitespace=1 tailVisible=2 "
        "valueEqual=false diffUTF16=3 firstDiffRegion=inserted spaceNBSPUnits=1 otherWhitespaceUnits=0 "
        "visibleUnits=1 spaceNBSPOnly=false caseFoldEqual=false insertedEqual=false "
        "originalSuffixEqual=false "
        "baseSuffixSingleLF=true");
    // The placeholder makes the base 0 units long, so the whole value counts as inserted. Its
    // single difference is between a space and a no-break space, which sets spaceNBSPOnly.
    EXPECT_EQ(
        Policy::verifyDetail(fieldAt("Search", 6, 0, "Search"), fieldAt("a b", 3), fieldAt("a\u00a0b", 3)),
        "currentReadable=true baseUTF16=0 expectedUTF16=3 currentUTF16=3 expectedCaret=3 currentCaret=3 "
        "currentSelection=0 basePrefixEqual=true tailNewlines=0 tailWhitespace=1 tailVisible=2 "
        "valueEqual=false diffUTF16=1 firstDiffRegion=inserted spaceNBSPUnits=1 otherWhitespaceUnits=0 "
        "visibleUnits=0 spaceNBSPOnly=true caseFoldEqual=false insertedEqual=false originalSuffixEqual=true "
        "baseSuffixSingleLF=false");
}

// The value of one `key=value` field of a detail line.
std::string detailField(const std::string& detail, const std::string& key) {
    // The leading space keeps a key from matching the end of a longer one. It also means that the
    // first field of a line, which has no space before it, is reported as absent.
    const std::size_t at = detail.find(" " + key + "=");
    if (at == std::string::npos) {
        return "<absent>";
    }
    // Skips the leading space, the key and the equals sign.
    const std::size_t from = at + key.size() + 2;
    // For the last field find() returns npos; the length is then larger than what remains, and
    // substr() stops at the end of the line.
    return detail.substr(from, detail.find(' ', from) - from);
}

// The space class needs a space on one side and a no-break space on the other. A letter on either
// side makes the unit visible, and a tab against a space falls under other whitespace, so swapping
// the two texts does not change the count.
TEST(NativeLiveTypingPastePolicyDetailTest, EachDifferingUnitIsCountedInItsOwnClass) {
    struct Case {
        const char* name;
        std::string expected; // the middle unit differs
        std::string current;
        std::string spaceNBSP;
        std::string otherWhitespace;
        std::string visible;
    };
    const Case cases[] = {
        {"space for a no-break space", "a b", "a\u00a0b", "1", "0", "0"},
        {"no-break space for a space", "a\u00a0b", "a b", "1", "0", "0"},
        {"a letter for a space", "abc", "a c", "0", "0", "1"},
        {"a space for a letter", "a c", "abc", "0", "0", "1"},
        {"a letter for a no-break space", "abc", "a\u00a0c", "0", "0", "1"},
        {"a no-break space for a letter", "a\u00a0c", "abc", "0", "0", "1"},
        {"a tab for a space", "a b", "a\tb", "0", "1", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty base puts the whole text in the inserted region. A no-break space takes two
        // bytes in UTF-8 but one UTF-16 unit, so the caret is 3 in every row.
        const std::string detail = Policy::verifyDetail(fieldAt("", 0), fieldAt(c.expected, 3), fieldAt(c.current, 3));
        EXPECT_EQ(detailField(detail, "spaceNBSPUnits"), c.spaceNBSP) << detail;
        EXPECT_EQ(detailField(detail, "otherWhitespaceUnits"), c.otherWhitespace) << detail;
        EXPECT_EQ(detailField(detail, "visibleUnits"), c.visible) << detail;
    }
}

// The inserted region runs from the base caret to the expected caret. From 3 to 3 it is empty and
// therefore equal; from 3 back to 1, or with no expected caret, there is no such region and both
// comparisons report false.
TEST(NativeLiveTypingPastePolicyDetailTest, TheRegionsCompareOnlyWhereBothCaretsAreKnownAndInOrder) {
    struct Case {
        const char* name;
        Snapshot base;
        Snapshot expected;
        Snapshot current;
        std::string insertedEqual;
        std::string originalSuffixEqual;
    };
    const Case cases[] = {
        {"nothing inserted between equal carets", fieldAt("abc", 3), fieldAt("abc", 3), fieldAt("abc", 3), "true",
         "true"},
        {"the expected caret before the base caret", fieldAt("abc", 3), fieldAt("abc", 1), fieldAt("abd", 1),
         "false", "false"},
        {"no expected caret", fieldAt("abc", 3), fieldAt("abc", std::nullopt), fieldAt("abc", 3), "false",
         "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string detail = Policy::verifyDetail(c.base, c.expected, c.current);
        EXPECT_EQ(detailField(detail, "insertedEqual"), c.insertedEqual) << detail;
        EXPECT_EQ(detailField(detail, "originalSuffixEqual"), c.originalSuffixEqual) << detail;
    }
}

} // namespace
} // namespace marlet
