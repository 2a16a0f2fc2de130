/*
 * Checks the delayed looks at a field after text was meant to arrive there. One audit compares the
 * field's tail with dictated text and, on a mismatch, leads into repair reads; another looks for
 * the retyped word of a correction and counts misses per application. The tests set the field's
 * value directly, schedule an audit and advance the clock, so any loss or leftover can be staged
 * without typing. Results are read mainly from the log, in the order the lines were written.
 */
#include "common/Log.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class DeliveryAuditTest : public testing::DeliveryTest {
protected:
    DeliveryAuditTest() { (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true); }

    // The text was typed into the editor's field (which now holds `value`) and is audited.
    void audit(Editor& editor, const std::string& text, const std::string& value,
               std::optional<DeliveryRepair::FieldSnapshot> before = std::nullopt) {
        modify(editor, [&](platform::TextField& field) { field.setValue(value); });
        // The look happens 0.45 s after this call. Leaving out the earlier snapshot means the
        // audit has no record of the field before the write; the test of a proven loss passes one.
        switcher.deliveryAudit().scheduleDeliveryAudit(text, "Editor", std::nullopt, std::move(before),
                                       editor.field->element(), 0, 0.45);
    }
    std::vector<std::string> auditLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : logLines()) {
            // Audit lines may begin with a warning sign, so their tag is searched for anywhere in
            // the line, while repair lines must start with theirs. Both kinds stay in one list
            // because tests compare their order.
            if (line.find("paste/audit:") != std::string::npos || line.starts_with("insert-repair:")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    LayoutSwitcher& switcher = LayoutSwitcher::shared();
};

TEST_F(DeliveryAuditTest, TheFieldsTailMustHoldTheTextAfterTheDelay) {
    const std::string thirty = "the quick brown fox jumps over";
    std::string ninety;
    while (ninety.size() < 90) {
        ninety += "a long line of dictation. ";
    }
    // The sentence has 26 characters, so four copies make 104 and are cut to 90. The two capitals
    // replace lower-case letters at 10 and 60, which gives exactly two differing characters.
    ninety.resize(90);
    std::string edited = ninety;
    edited[10] = 'X';
    edited[60] = 'Y';
    struct Case {
        std::string_view name;
        std::string text;
        std::string field;
        std::string firstLine;
    };
    // Positions count from zero. In "ovXr" the X stands at 28, and the excerpt starts twelve
    // earlier at 16, giving the 14 characters "fox jumps over". "abcde" breaks off at 5, where
    // fewer than twelve characters precede it, so that excerpt starts at 0. One change in 30
    // characters is a failure, while two in 90 pass as the app's own edit.
    const Case cases[] = {
        {"all of it", thirty, "say " + thirty, ""},
        {"one letter changed in a short text", thirty, "the quick brown fox jumps ovXr",
         "⚠ paste/audit: the field got NOT what was typed (Editor, expected 30 chars, tail 30) — first "
         "mismatch at "
         "char 28: expected [14 chars, 3 words: fox jumps over] got [14 chars, 3 words: fox jumps ovXr]"},
        {"two letters changed in a long one", ninety, edited,
         "paste/audit: text is in the field, off by 2 chars of 90 — the app's own edit, not a loss (Editor)"},
        {"cut short at the fifth", "abcdefgh", "abcde",
         "⚠ paste/audit: the field got NOT what was typed (Editor, expected 8 chars, tail 5) — first "
         "mismatch at "
         "char 5: expected [8 chars: abcdefgh] got [5 chars: abcde]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor = editorWith("");
        // Lines of earlier cases stay in the log, so each case looks only at what comes after this
        // count.
        const std::size_t before = auditLines().size();
        audit(editor, c.text, c.field);
        // This stops just short of the 0.45 s delay; the longer step below also leaves room for
        // the repair reads.
        clock.advance(0.44);
        EXPECT_EQ(auditLines().size(), before) << "not before its delay";
        clock.advance(10);
        const std::vector<std::string> lines = auditLines();
        if (c.firstLine.empty()) {
            EXPECT_EQ(lines.size(), before);
        } else {
            // This must stop the test when no line was added, because the next check indexes the
            // first new one. Later lines come from the repair and are not compared here.
            ASSERT_GT(lines.size(), before);
            EXPECT_THAT(lines[before], StartsWith(c.firstLine));
        }
    }
}

// The text is 40 letters a and then b to z, and the field holds only the a's. The mismatch is at
// 40, so the excerpts start at 28. The expected one takes twelve a's and sixteen letters up to q,
// 28 in all, and is cut there; the other ends with the field after twelve.
TEST_F(DeliveryAuditTest, TheExcerptsBeginTwelveCharactersBeforeAFarMismatch) {
    const std::string text = std::string(40, 'a') + "bcdefghijklmnopqrstuvwxyz";
    const std::string field = std::string(40, 'a');
    Editor editor = editorWith("");
    audit(editor, text, field);
    clock.advance(0.5);
    ASSERT_FALSE(auditLines().empty());
    EXPECT_THAT(auditLines().front(),
                HasSubstr("first mismatch at char 40: expected [28 chars: " + std::string(12, 'a') +
                          "bcdefghijklmnopq] got [12 chars: " + std::string(12, 'a') + "]"));
}

TEST_F(DeliveryAuditTest, AKeyTypedMeanwhileEndsTheAuditUnjudged) {
    Editor editor = editorWith("");
    // The field is empty, so the audit would report a loss if it went on. The key typed before the
    // delay is over must prevent both the mismatch line and any repair line.
    audit(editor, "lost words", "");
    switcher.noteTypedKey();
    clock.advance(10);
    EXPECT_TRUE(auditLines().empty());
}

TEST_F(DeliveryAuditTest, RepairReadsWaitWhileTheFieldFillsAndTheThirdOneDecides) {
    Editor editor = editorWith("");
    audit(editor, "hello world", "hel");
    // The first look finds "hel" and logs the mismatch, which starts the repair reads.
    clock.advance(0.45);
    // The value changes before each further second passes, so the reads keep meeting a field that
    // is still filling. Waiting writes no line; the third read has to decide even though the value
    // has not settled.
    for (const char* filling : {"hell", "hello", "hello w"}) {
        modify(editor, [&](platform::TextField& field) { field.setValue(filling); });
        clock.advance(1.0);
    }
    clock.advance(10);
    const std::vector<std::string> lines = auditLines();
    ASSERT_EQ(lines.size(), 2u) << "the mismatch, then one verdict";
    EXPECT_THAT(lines[1], HasSubstr(" after 3 reads"));
}

TEST_F(DeliveryAuditTest, AProvenLossIsOnlyReportedAndNotPastedWhenTheFocusMovedOn) {
    Editor editor = editorWith("ab");
    // The snapshot is taken before the audit and equals what the field holds afterwards. That is
    // how a full loss can be proven: nothing of "hello" was added to "ab".
    const std::optional<DeliveryRepair::FieldSnapshot> before =
        DeliveryRepair::FieldSnapshot::read(editor.field->element());
    audit(editor, "hello", "ab", before);
    clock.advance(0.5);
    // The other application comes to the front after the audit has run but before the repair has
    // reached its verdict. A paste now would land in the wrong place, so the loss is only
    // reported.
    launchEditor("com.example.Other", "Other");
    clock.advance(10);
    EXPECT_THAT(auditLines().back(), "insert-repair: loss proven, but the focus moved on — not pasting; the "
                                     "dictation is in history (Editor)");
    EXPECT_EQ(editor.field->value(), "ab");

    // The same loss with the focus unmoved takes the other branch: automatic paste is off, so this
    // too ends in a log line and an unchanged field.
    Editor again = editorWith("ab");
    audit(again, "hello", "ab", DeliveryRepair::FieldSnapshot::read(again.field->element()));
    clock.advance(10);
    EXPECT_THAT(auditLines().back(),
                StartsWith("insert-repair: full loss suspected (5 chars) — automatic paste is off"));
    EXPECT_EQ(again.field->value(), "ab") << "nothing is typed again";
}

class TypedTextAuditTest : public DeliveryAuditTest {
protected:
    // A correction typed `typed` over `erased`; the field now holds `value`.
    void corrected(Editor& editor, const std::string& value, const std::string& typed = "привет",
                   const std::string& erased = "ghbdtn") {
        // The result of a correction is staged by setting the value, without any erasing or
        // typing. The 0.2 s step is enough for the scheduled audit to run, so callers can check at
        // once.
        modify(editor, [&](platform::TextField& field) { field.setValue(value); });
        switcher.deliveryAudit().scheduleTypedTextAudit(typed, erased, "Editor");
        clock.advance(0.2);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const std::string& line : logLines()) {
            if (line.starts_with("⚠ layout/audit:") || line.starts_with("layout/learn:")) {
                out.push_back(line);
            }
        }
        return out;
    }
};

TEST_F(TypedTextAuditTest, OnlyALetterOfTheErasedWordLeftBeforeTheRetypedOneIsAMiss) {
    struct Case {
        std::string_view name;
        std::string value;
        std::vector<std::string> lines;
    };
    // A letter before the word is not enough for a miss. In "dogпривет" it is also a g, yet
    // nothing is logged, whereas g here and gh in the next test are the beginning of the erased
    // "ghbdtn". The tail is 30 characters: the word's six plus 24 dots still fit, but a 25th dot
    // pushes out its first letter and the word is not found.
    const Case cases[] = {
        {"one letter left",
         "say gпривет",
         {"⚠ layout/audit: a letter is left before the typed text — unerased leftover (class: unerased "
          "leftover, "
          "Editor): [7 chars: gпривет]",
          "layout/learn: Editor — correction did not reach the field (miss 1 of 2)"}},
        {"the person's letters before a clicked-in word", "dogпривет", {}},
        {"after a blank", "dog привет", {}},
        {"at the start of the tail", "привет", {}},
        {"24 characters typed after it", "привет" + std::string(24, '.'), {}},
        {"25 characters typed after it",
         "привет" + std::string(25, '.'),
         {"⚠ layout/audit: typed text not found in the field tail (expected 6 chars, tail 30 chars, Editor) "
          "— "
          "correction did not land or was erased right away"}},
        {"not there",
         "dog",
         {"⚠ layout/audit: typed text not found in the field tail (expected 6 chars, tail 3 chars, Editor) — "
          "correction did not land or was erased right away"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor = editorWith("");
        const std::size_t before = lines().size();
        corrected(editor, c.value);
        const std::vector<std::string> all = lines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.lines);
        // The leftover case counts one miss against the application. Without the reset, misses
        // would add up from case to case.
        switcher.frontmost().resetDeliveryMisses("com.example.Editor");
    }
}

TEST_F(TypedTextAuditTest, TwoMissesInARowListTheApplicationAndACleanCorrectionBetweenStartsAgain) {
    Editor editor = editorWith("");
    // The count goes to one, is cleared by the clean "x привет", and goes to one again, so the
    // application is not listed yet. The leftover "gh" directly afterwards is the second in a row
    // and lists it.
    corrected(editor, "gпривет");
    corrected(editor, "x привет");
    corrected(editor, "gпривет");
    EXPECT_FALSE(switcher.frontmost().learnedUnreliableBundles().contains("com.example.Editor"));
    corrected(editor, "ghпривет");
    EXPECT_TRUE(switcher.frontmost().learnedUnreliableBundles().contains("com.example.Editor"));
    EXPECT_THAT(lines().back(), HasSubstr("correction did not arrive twice in a row"));
}

TEST_F(TypedTextAuditTest, ACorrectionThatVanishedIsNoLongerTheOneAVetoCountsAgainst) {
    Editor editor = editorWith("");
    switcher.typing().setLastConversionForVeto(LayoutSwitcher::LastLayoutConversion{"id", "ghbdtn", "привет", 0});
    corrected(editor, "something else");
    EXPECT_FALSE(switcher.typing().lastConversionForVeto());
    // The first audit dropped the record because the word was gone, so it has to be set again to
    // show that a correction found in the field keeps it.
    switcher.typing().setLastConversionForVeto(LayoutSwitcher::LastLayoutConversion{"id", "ghbdtn", "привет", 0});
    corrected(editor, "привет");
    EXPECT_TRUE(switcher.typing().lastConversionForVeto());
}

// An empty value may only mean that the field tells nothing, so it logs no line. Other text
// without the word, such as "dog" above, does get a warning.
TEST_F(TypedTextAuditTest, AFieldWithoutAValueIsNotJudged) {
    Editor editor = editorWith("");
    corrected(editor, "");
    EXPECT_TRUE(lines().empty());
}

TEST_F(DeliveryAuditTest, AnUndoCanBeCheckedOnlyWithACaretWhereItErases) {
    Editor editor = editorWith("say привет", 4);
    // The word is selected, from 4 for six characters, so there is no plain caret at the end of
    // what the undo would erase. The undo check declines for that reason; the gesture check
    // declines because it is handed no earlier field at all.
    modify(editor, [](platform::TextField& field) { field.select({4, 6}); });
    switcher.deliveryAudit().auditUndoDelivery(LayoutDeliveryAudit::undoFieldBeforeWrite(), 7, "ghbdtn ", switcher.typedGen());
    switcher.deliveryAudit().auditGestureDelivery(std::nullopt, 6, "ghbdtn", switcher.typedGen());
    EXPECT_THAT(logLinesStarting("layout/undo:"),
                ElementsAre("layout/undo: AX caret is not where we erase — no delivery self-check (Editor)"));
    EXPECT_THAT(
        logLinesStarting("layout/gesture:"),
        ElementsAre("layout/gesture: field before gesture was not readable via AX — no delivery self-check "
                    "(Editor)"));
}

} // namespace
} // namespace marlet
