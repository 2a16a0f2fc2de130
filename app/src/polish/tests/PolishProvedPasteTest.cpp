// The paste of a polish correction over the paragraph at the caret, proved on the selection, against
// the launched app and the stand-in editor on the manual clock: a selection that reads back late,
// one that never settles, and a click, a typed key or another application's copy in between.
#include "polish/tests/PolishStageTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// One character longer than `written`, 28 against 27, because of the added comma; the other
// changes replace letters one for one. The caret therefore stands at 28+0 after the paste.
constexpr std::string_view corrected = "привет, как дела ещё раз шёл";
::testing::Matcher<const std::string&> StartsWithRefusal(const std::string& stage) {
    // The match stops before the number, since the time remaining is not what these tests check.
    return ::testing::StartsWith("polish/field: refused stage=" + stage + " remainingMs=");
}

// Each test sets up the field and runs to the corrector's answer, may interfere at that point,
// then calls settle() and judges the result by the log lines, the field, the pasteboard and the
// Command key.
class PolishProvedPasteTest : public marlet::testing::PolishStageTest {
protected:
    void SetUp() override {
        PolishStageTest::SetUp();
        launchForPolish();
    }
    // The caret at the end of the paragraph; the clock stops when the answer has come.
    void polishUntilTheAnswer(const std::function<void(platform::TextField&)>& script) {
        // Text, caret and scripted behaviour are set in one modification, so the app does not meet
        // the new text with the old behaviour.
        editor->modify([&] {
            field->setValue(std::string(written));
            field->select({27, 0});
            script(*field);
        });
        clock.runUntilIdle();
        // Marked after the setup has run, so that polishLines() leaves out earlier rows of a table
        // test.
        markLog();
        tapPolishKey();
        // On a field that reads back at once the paste has landed by now. With stale range reads
        // only the late proof has begun, which leaves the caller room to interfere before ⌘V.
        clock.advance(0.3 + stage->correctorDelay);
    }
    // Small steps end the wait soon after the correction does, and the cap of 400 steps (4 s)
    // keeps a stuck correction from hanging the test. The last 3.5 s outlast the 3 s during which
    // the app reads the field back after a paste.
    void settle() {
        for (int step = 0; step < 400 && switcher.isCorrecting; ++step) {
            clock.advance(0.01);
        }
        clock.advance(3.5);
    }
    // The labels of the proof's selection lines, in order.
    std::vector<std::string> proofLabels() {
        std::vector<std::string> labels;
        for (const std::string& line : polishLines()) {
            for (const char* label : {"late-start", "read-", "final-main", "fast-refusal"}) {
                if (line.starts_with("polish/selection: " + std::string(label))) {
                    // The prefix "polish/selection: " is 18 characters long, so this cuts out the
                    // word behind it: "polish/selection: read-1 expected=…" gives "read-1".
                    labels.push_back(line.substr(18, line.find(' ', 18) - 18));
                }
            }
        }
        return labels;
    }
    // Only gate lines that end in "no paste" count; the lines about reading back after ⌘V share
    // the prefix but are not refusals.
    std::vector<std::string> gateRefusals() {
        std::vector<std::string> lines;
        std::ranges::copy_if(polishLines(), std::back_inserter(lines), [](const std::string& line) {
            return line.starts_with("polish/gate: ") && line.ends_with("— no paste [TextEdit]");
        });
        return lines;
    }
    // The note cards shown since the polish began.
    long notes() { return std::ranges::count(polishLines(), std::string("polish/card: reason shown")); }
    // True after a polish would mean that the Command key of ⌘V was left down, turning the
    // person's next keys into shortcuts.
    bool commandHeld() {
        return desktop.inputEvents().keyState(platform::EventSourceState::hidSystemState, platform::KeyCode::command);
    }
};

// The stale reads still report the old caret 27+0 where 0+27 is expected, so the proof goes the
// late way: two reads, then a final check right before the paste.
TEST_F(PolishProvedPasteTest, ASelectionThatReadsBackLateIsProvedByTwoLateReadsAndPastedWithinTheWindow) {
    polishUntilTheAnswer([](platform::TextField& f) { f.setStaleRangeReads(3); });
    settle();
    EXPECT_THAT(proofLabels(), ElementsAre("late-start", "read-1", "read-2", "final-main"));
    EXPECT_THAT(polishLines(), Contains("polish/selection: late-start expected=0+27 actual=27+0 "
                                        "clipboardPublished=false lateSetter=not-attempted"));
    // Kept in a variable because `finalLine` points into it; an iterator into the temporary result
    // would have nothing to point at.
    const std::vector<std::string> lines = polishLines();
    const auto finalLine = std::ranges::find_if(
        lines, [](const std::string& l) { return l.starts_with("polish/selection: final-main"); });
    ASSERT_NE(finalLine, lines.end());
    // Skips the 10 characters of "elapsedMs="; std::stoi then stops at the first character that is
    // not part of the number.
    const auto at = finalLine->find("elapsedMs=") + 10;
    EXPECT_LE(std::stoi(finalLine->substr(at)), 400) << *finalLine;
    EXPECT_THAT(*finalLine, ::testing::HasSubstr("textMatch=true valueMatch=true"));
    EXPECT_THAT(polishLines(), Contains("polish/ax: verified selection pasted range=0+27"));
    EXPECT_EQ(field->value(), corrected);
    EXPECT_THAT(gateRefusals(), IsEmpty());
    EXPECT_FALSE(commandHeld());
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
    EXPECT_THAT(polishLines(), Contains("polish/gate: after ⌘V the correction confirmed by read 1 [TextEdit]"));
}

// No proof line is logged at all, so a selection that takes effect only when read does not need
// the late reads.
TEST_F(PolishProvedPasteTest, ASelectionMovedOnlyAtItsReadIsProvedAtOnce) {
    polishUntilTheAnswer([](platform::TextField& f) { f.setSelectionMovesAfterRead(true); });
    settle();
    EXPECT_THAT(proofLabels(), IsEmpty());
    EXPECT_EQ(field->value(), corrected);
    EXPECT_FALSE(commandHeld());
}

TEST_F(PolishProvedPasteTest, TheReadBackAfterThePasteReadsFiveTimesAtMostSaysWhatItSawAndStopsAtATypedKey) {
    struct Row {
        const char* name;
        std::function<void(platform::TextField&)> tree; // what the tree shows from just after the paste on
        std::string firstRead;
        std::string outcome;
    };
    const Row rows[] = {
        {"only the start of the value", [](platform::TextField& f) { f.setValueLimit(5); },
         "polish/gate: read 1 after ⌘V: field 5 chars, caret 28+0, at the correction [5 chars: приве] "
         "[TextEdit]",
         "polish/gate: after ⌘V the tree showed neither old nor new text within 3 s — outcome unknown, no "
         "card "
         "[TextEdit]"},
        {"the text from before the paste", [](platform::TextField& f) { f.setValue(std::string(written)); },
         "polish/gate: read 1 after ⌘V: field 27 chars, caret 27+0, at the correction " +
             Log::userText(written) + " [TextEdit]",
         "polish/gate: after ⌘V the tree still shows the OLD text (3 s) — not evidence in Electron, no card "
         "[TextEdit]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With nothing scripted the paste lands before this returns, so the row can change what
        // the tree shows before the first read back.
        polishUntilTheAnswer([](platform::TextField&) {});
        ASSERT_EQ(field->value(), corrected);
        // The correction is never seen from now on.
        editor->modify([&] { row.tree(*field); });
        settle();
        const auto reads = std::ranges::count_if(polishLines(), [](const std::string& l) {
            return l.starts_with("polish/gate: read ") && l.ends_with("[TextEdit]");
        });
        EXPECT_EQ(reads, 5);
        EXPECT_THAT(polishLines(), Contains(row.firstRead));
        EXPECT_THAT(polishLines(), Contains(row.outcome));
        EXPECT_THAT(polishLines(), Not(Contains(::testing::HasSubstr("the correction confirmed"))));
        // A limit left in place would cut the next row's text to 5 characters as well.
        editor->modify([&] { field->setValueLimit(std::nullopt); });
    }

    polishUntilTheAnswer([](platform::TextField&) {});
    ASSERT_EQ(field->value(), corrected);
    // Typed before the first read back: from then on the field's text no longer tells whether the
    // paste landed, and no read is logged.
    type("x");
    settle();
    EXPECT_THAT(polishLines(), Not(Contains(::testing::StartsWith("polish/gate: read "))));
}

TEST_F(PolishProvedPasteTest, AFieldWhoseEditabilityCannotBeToldIsNotPasted) {
    // The selection proves exact at once; only the field check's editability stage says no.
    polishUntilTheAnswer([](platform::TextField& f) { f.set("AXIsEditable", platform::AXValue(1)); });
    settle();
    // The attribute holds a number, which does not settle whether the field is editable, and that
    // doubt is enough to refuse. The field line names the stage; the gate line is the one refusal.
    EXPECT_THAT(polishLines(), Contains(StartsWithRefusal("editable-unavailable")));
    EXPECT_THAT(gateRefusals(), ElementsAre("polish/gate: final polish field authority changed — no paste [TextEdit]"));
    EXPECT_EQ(field->value(), written);
    EXPECT_EQ(notes(), 1);
    EXPECT_FALSE(commandHeld());
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
}

// A thousand stale reads outlast the proof, which gives up after its second read and never reaches
// final-main. The person sees one card, and text and pasteboard stay as they were.
TEST_F(PolishProvedPasteTest, ASelectionThatNeverSettlesIsRefusedOnce) {
    polishUntilTheAnswer([](platform::TextField& f) { f.setStaleRangeReads(1000); });
    settle();
    EXPECT_THAT(proofLabels(), ElementsAre("late-start", "read-1", "read-2"));
    EXPECT_THAT(gateRefusals(),
                ElementsAre("polish/gate: late selection exact proof unavailable — no paste [TextEdit]"));
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(field->value(), written);
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_FALSE(commandHeld());
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
}

TEST_F(PolishProvedPasteTest, WhatThePersonOrAnotherApplicationDoesBeforeTheCommandVRefusesItOnce) {
    struct Row {
        const char* name;
        std::function<void()> meddle;
        bool pasteboardComesBack;
    };
    // The copy has to be the last row: it leaves "foreign" on the pasteboard, so a later row could
    // not find `pasteboardBefore` there again.
    const Row rows[] = {
        {"a click into the field", [this] { desktop.inputEvents().click({110, 110}); clock.runUntilIdle(); }, true},
        {"a typed key", [this] { type("x"); }, true},
        {"another application's copy",
         [this] { desktop.pasteboard().writeStringFrom(4243, "foreign"); clock.runUntilIdle(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        polishUntilTheAnswer([](platform::TextField& f) { f.setStaleRangeReads(3); });
        // Makes sure the interference falls inside the late proof, after it has started and before
        // ⌘V.
        ASSERT_THAT(proofLabels(), Contains("late-start"));
        row.meddle();
        settle();
        EXPECT_EQ(gateRefusals().size(), 1u) << ::testing::PrintToString(polishLines());
        EXPECT_EQ(notes(), 1);
        EXPECT_THAT(proofLabels(), ::testing::Not(Contains("final-main")));
        // Looks for the comma that only the correction has; comparing with `written` would fail in
        // the row that types an "x".
        EXPECT_THAT(field->value(), ::testing::Not(::testing::HasSubstr("привет,")));
        EXPECT_FALSE(switcher.isCorrecting);
        EXPECT_FALSE(commandHeld());
        if (row.pasteboardComesBack) {
            EXPECT_EQ(pasteboardBytes(), pasteboardBefore);
        } else {
            EXPECT_EQ(desktop.pasteboard().string(), std::optional<std::string>("foreign")) << "the other copy stays";
        }
        editor->modify([&] { field->setStaleRangeReads(0); });
    }
}

} // namespace
} // namespace marlet
