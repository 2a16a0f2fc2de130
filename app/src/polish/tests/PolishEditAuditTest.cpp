// The read-back of a polish packet typed into the stand-in editor, on the manual clock: a lost edit
// is pasted back once and verified, a crooked one is rolled back, an unreadable field is read three
// times, and with the repair off only the verdict is told.
#include "platform/desktop/StandInApps.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/tests/PolishTypedEditTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class PolishEditAuditTest : public marlet::testing::PolishTypedEditTest {
protected:
    // «abc» becomes «abxc»: one Backspace, then «xc». The field takes the first `keys` of the packet.
    void sendLosingKeys(int keys) {
        show("abc", 3);
        editor->modify([&] { field->setPostedKeysTaken(keys); });
        ASSERT_TRUE(typeEdit(0, 3, 3, "abc", "abxc"));
    }
    long linesWith(const std::string& text) {
        return std::ranges::count_if(polishLines(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(PolishEditAuditTest, ALostPacketIsPastedBackOnceAndThenVerified) {
    sendLosingKeys(1);
    EXPECT_EQ(field->value(), "ab") << "the Backspace landed, the typing did not";
    editor->modify([&] { field->setPostedKeysTaken(std::nullopt); });
    clock.advance(0.14);
    EXPECT_EQ(linesWith("pasting"), 0) << "the first read comes 0.15 s after the packet";
    clock.advance(0.01);
    EXPECT_THAT(polishLines(), Contains(StartsWith("polish/ax: edit lost — the field holds the erased text without "
                                                   "the replacement; pasting the whole replacement (2 chars) back via "
                                                   "clipboard (TextEdit)")));
    clock.advance(0.5);
    EXPECT_EQ(field->value(), "abxc");
    EXPECT_EQ(linesWith("repair verified"), 0) << "the recheck comes 1.5 s after the paste";
    clock.advance(1.0);
    EXPECT_THAT(polishLines(), Contains(StartsWith("polish/ax: repair verified — the replacement is in the field (TextEdit)")));
    EXPECT_EQ(linesWith("pasting"), 1);
    clock.advance(3.0);
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore) << "the pasteboard is given back";
}

TEST_F(PolishEditAuditTest, ARepairPasteThatIsLostTooIsNotRepeated) {
    sendLosingKeys(1); // and the paste's Command-V is lost as well
    clock.advance(3.0);
    EXPECT_EQ(field->value(), "ab");
    EXPECT_EQ(linesWith("pasting"), 1);
    EXPECT_THAT(polishLines(), Contains(StartsWith("polish/ax: the repair paste did not land either — not repaired, "
                                                   "no card; 2 chars were due (TextEdit)")));
}

TEST_F(PolishEditAuditTest, ALostPacketIsNotPastedWhenAnotherApplicationIsInFront) {
    sendLosingKeys(1);
    editor->modify([&] { field->setPostedKeysTaken(std::nullopt); });
    platform::StandInApps::launchTerminal(desktop.workspace());
    clock.advance(3.0);
    EXPECT_EQ(field->value(), "ab");
    EXPECT_EQ(linesWith("pasting"), 0);
    EXPECT_THAT(polishLines(), Contains(StartsWith("polish/ax: edit lost, but the focus moved on — not repaired, no "
                                                   "card; 2 chars were due (TextEdit)")));
}

TEST_F(PolishEditAuditTest, APersonWhoKeepsTypingGetsNoPaste) {
    struct Row {
        int keysTaken;
        std::string field;
        std::vector<std::string> lines;
    };
    for (const Row& row : std::vector<Row>{
             {0, "abcф", {"polish/ax: packet never landed — the text is intact, the edit is dropped (TextEdit)"}},
             {1, "abф",
              {"polish/ax: did not land, but the person is already typing — leaving it",
               "polish/ax: edit lost while the person kept typing — not repaired, no card; 2 chars were due (TextEdit)"}},
         }) {
        sendLosingKeys(row.keysTaken);
        editor->modify([&] { field->setPostedKeysTaken(std::nullopt); });
        type("a");
        clock.advance(3.0);
        EXPECT_EQ(field->value(), row.field);
        std::vector<std::string> lines = polishLines();
        lines.erase(lines.begin()); // the packet's own line
        ASSERT_EQ(lines.size(), row.lines.size()) << ::testing::PrintToString(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_THAT(lines[i], StartsWith(row.lines[i]));
        }
    }
}

TEST_F(PolishEditAuditTest, APacketThatLandedCrookedIsRolledBackNotPastedOver) {
    // After the caret: 26 letters, then a character of two UTF-16 units that the excerpt's 30 units
    // would cut in half. With text after the caret the field holds other text than the packet's.
    const std::string after = std::string(26, 'y') + "\U00010000z";
    const std::string restored = "polish/ax: correction landed wrong — restored it (erase 2, type 0)";
    const std::string caretMoved = "polish/ax: did not land, but the caret is not at the breakage — not touching";
    struct Row {
        std::string tail, excerpt;
        bool caretMovedAway;
        std::string last; // empty: nothing after the rollback's line
    };
    for (const Row& row : std::vector<Row>{
             {"", "cxc", false, ""},
             {after, "cxc" + std::string(26, 'y'), false, ""},
             {"", "cxc", true, ""},
             {after, "cxc" + std::string(26, 'y'), true,
              "polish/ax: edit not in place and the rollback could not undo it — not repaired, no card; 2 chars were due"},
         }) {
        show("abc" + row.tail, 3);
        editor->modify([&] { field->setPostedBackspacesLost(true); });
        ASSERT_TRUE(typeEdit(0, 3, 3, "abc", "abxc"));
        EXPECT_EQ(field->value(), "abcxc" + row.tail) << "typed without the erase before it";
        editor->modify([&] {
            field->setPostedBackspacesLost(false);
            if (row.caretMovedAway) {
                field->select({0, 0});
            }
        });
        clock.advance(3.0);
        EXPECT_EQ(field->value(), (row.caretMovedAway ? "abcxc" : "abc") + row.tail);
        std::vector<std::string> lines = polishLines();
        ASSERT_EQ(lines.size(), row.last.empty() ? 3u : 4u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[1], "polish/ax: synthetic keys did not land — field holds «" +
                                Log::userText(row.excerpt) + "»");
        EXPECT_EQ(lines[2], row.caretMovedAway ? caretMoved : restored);
        if (!row.last.empty()) {
            EXPECT_THAT(lines[3], StartsWith(row.last));
        }
    }
}

TEST_F(PolishEditAuditTest, AnUnreadableFieldIsReadThreeTimesAndThenReported) {
    show("abc", 3);
    ASSERT_TRUE(typeEdit(0, 3, 3, "abc", "abxc"));
    editor->modify([&] { field->fail("AXValue", platform::AXError::cannotComplete); });
    clock.advance(0.15);
    EXPECT_EQ(linesWith("reading again"), 1) << "said at the first read";
    clock.advance(0.45);
    EXPECT_EQ(linesWith("cannot prove"), 0);
    clock.advance(0.9);
    EXPECT_EQ(linesWith("reading again"), 1);
    EXPECT_THAT(polishLines(), Contains(StartsWith("polish/ax: field unreadable 3 reads after the packet — cannot "
                                                   "prove the edit landed — not repaired, no card; 2 chars were due")));
    EXPECT_EQ(linesWith("pasting"), 0);
}

TEST_F(PolishEditAuditTest, WithTheRepairOffOnlyTheVerdictIsTold) {
    (void)platform::Defaults::standard().set(PolishSetting::editRepairOffKey, true);
    show("abc", 3);
    ASSERT_TRUE(typeEdit(0, 3, 3, "abc", "abxc"));
    clock.advance(1.0);
    EXPECT_THAT(polishLines(),
                Contains("polish/ax: delivery verdict notNeeded(\"edit-landed\") — repair is switched off "
                         "(polishEditRepairOff)"));

    sendLosingKeys(1);
    editor->modify([&] { field->setPostedKeysTaken(std::nullopt); });
    clock.advance(3.0);
    EXPECT_EQ(field->value(), "ab");
    EXPECT_THAT(polishLines(),
                Contains("polish/ax: delivery verdict reinsert(\"[2 chars: xc]\") — repair is switched off "
                         "(polishEditRepairOff)"));
    EXPECT_THAT(polishLines(), Not(Contains(HasSubstr("pasting"))));
}

} // namespace
} // namespace marlet
