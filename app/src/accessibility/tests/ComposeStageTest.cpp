/*
 * Exercises the in-memory text field that stands in for a real one when composed text is written,
 * erased and replaced. The stage holds cells that remember whether a person or the machine typed
 * them, a caret counted in UTF-16 units, and a list of machine writes. The later tests cover the
 * keyboard source, where the selected source and the one that keys really use can differ for a
 * while, and the switch that makes a stage active.
 */
#include "accessibility/ComposeStage.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using ComposeStageTest = testing::PlatformTest;
using Write = ComposeStage::Write;

constexpr std::string_view us = "com.apple.keylayout.US";
constexpr std::string_view russian = "com.apple.keylayout.Russian";

// Joins the cells typed by a person, in text order, so a test can tell them from machine text that
// looks the same.
std::string humanText(const ComposeStage& stage) {
    std::string text;
    for (const ComposeStage::Cell& cell : stage.cells()) {
        if (cell.human) {
            text += cell.ch;
        }
    }
    return text;
}

// The third and sixth key writes, "де" and "hij", are lost, which makes 2 + 3 = 5 dropped
// characters, counted as characters and not as UTF-8 bytes. The list still has all seven key
// writes plus the insert, so 8 entries.
TEST_F(ComposeStageTest, EveryThirdKeyWriteIsDroppedButStillListed) {
    ComposeStage stage{std::string(us)};
    stage.dropEveryNthWrite = 3;
    const std::string_view pieces[] = {"a", "bc", "де", "f", "g", "hij", "k"};
    for (std::string_view piece : pieces) {
        stage.typeKeys(piece, "layout");
    }
    stage.insertText("Z", "polish"); // not counted, never dropped
    EXPECT_EQ(stage.text(), "abcfgkZ");
    EXPECT_EQ(stage.droppedChars(), 5);
    EXPECT_EQ(stage.machineWriteCount(), 7);
    EXPECT_TRUE(stage.sawDrop());
    EXPECT_EQ(stage.writesAfterFirstDrop(), 5);
    ASSERT_EQ(stage.writes().size(), 8u);
    EXPECT_EQ(stage.writes()[2], (Write{"layout", 0, "де", 0}));
}

TEST_F(ComposeStageTest, EraseTakesOnlyTheCellsBeforeTheCaretAndCountsThePersons) {
    ComposeStage stage{std::string(us)};
    stage.humanKey("h", false);
    stage.insertText("ello", "layout");
    // Two cells, "h" and "e", lie before the caret, so the request for 5 erases 2. A Write holds
    // the origin, the number of cells erased, the text inserted and how many erased cells were the
    // person's, here 1 for the "h".
    stage.setCaretUTF16(2);
    stage.erase(5, "layout");
    EXPECT_EQ(stage.text(), "llo");
    EXPECT_EQ(stage.caretUTF16(), 0);
    EXPECT_EQ(stage.writes().back(), (Write{"layout", 2, "", 1}));
    EXPECT_EQ(stage.humanErasedTotal(), 1);
    EXPECT_EQ(humanText(stage), "");

    stage.erase(3, "layout"); // nothing before the caret: no write
    EXPECT_EQ(stage.writes().size(), 2u);
}

TEST_F(ComposeStageTest, CaretOffsetsCountUTF16UnitsAndLandAfterTheCellTheyFallIn) {
    ComposeStage stage{std::string(us)};
    stage.insertText("😀ab", "layout");
    // The emoji takes two units, so "😀ab" ends at 4. Offset 1 falls inside the emoji and moves to
    // 2; -3 and 9 are clamped to 0 and 4.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{-3, 0}, {0, 0}, {1, 2}, {2, 2}, {3, 3}, {9, 4}};
    for (const auto& [offset, caret] : cases) {
        stage.setCaretUTF16(offset);
        EXPECT_EQ(stage.caretUTF16(), caret) << offset;
    }
    stage.setCaretUTF16(1);
    stage.humanKey("x", false);
    EXPECT_EQ(stage.text(), "😀xab");
    stage.humanKey("y", true); // counted only
    EXPECT_EQ(stage.text(), "😀xab");
    EXPECT_EQ(stage.humanKeystrokes(), 2);
}

TEST_F(ComposeStageTest, RangeWritesNeedTheAccessibilityDeliveryOn) {
    ComposeStage stage{std::string(us)};
    stage.insertText("ghbdtn", "layout");
    // A refused range write returns false and leaves no entry in the list, so the earlier insert
    // stays the only one.
    EXPECT_FALSE(stage.replaceRange(0, 6, "привет", "layout"));
    EXPECT_EQ(stage.writes().size(), 1u);
    stage.forceAXDelivery = true;
    EXPECT_TRUE(stage.replaceRange(0, 6, "привет", "layout"));
    EXPECT_EQ(stage.text(), "привет");
    EXPECT_EQ(stage.caretUTF16(), 6);
    // The arguments are a start and an end. The end 9 is cut to 6, so the cells at 4 and 5 are
    // replaced, and the entry counts 2 erased.
    EXPECT_TRUE(stage.replaceRange(4, 9, "!", "layout")) << "an end past the text is the end";
    EXPECT_EQ(stage.text(), "прив!");
    EXPECT_EQ(stage.writes().back(), (Write{"layout", 2, "!", 0}));
}

TEST_F(ComposeStageTest, KeysFollowASelectionOnlyAfterTheLag) {
    ComposeStage stage{std::string(us)};
    stage.lagKeystrokes = [] { return std::int64_t{2}; };
    stage.selectSource(russian);
    EXPECT_EQ(stage.tisAnswer(), russian);
    // With a lag of 2, the answer to a query changes at once, but the keys keep the old source for
    // two keystrokes and switch on the third.
    for (int tick = 1; tick <= 2; ++tick) {
        stage.tickKeystroke();
        EXPECT_EQ(stage.hidSource, us) << "tick " << tick;
    }
    stage.tickKeystroke();
    EXPECT_EQ(stage.hidSource, russian);
    EXPECT_FALSE(stage.hasPendingSource());

    stage.lagKeystrokes = [] { return std::int64_t{0}; };
    // With no lag the keys follow within the call, without a tick.
    stage.reselectSource(us);
    EXPECT_EQ(stage.hidSource, us);
    EXPECT_EQ(stage.tisSelects, 2) << "a reselect counts once";
    EXPECT_EQ(stage.idleReselects, 1);
}

TEST_F(ComposeStageTest, KeysAreTypedUnderTheKeyboardsOwnSourceWithTheConversionHandedIn) {
    ComposeStage stage{std::string(us)};
    const ComposeStage::KeyConversion russianKeys = [](std::string_view source, std::string_view key) {
        return source == russian && key == "f" ? std::optional<std::string>("а") : std::nullopt;
    };
    // Only the answer is overridden; the keyboard's own source stays US, for which the conversion
    // returns nothing and the key passes unchanged. The answered source is used for typing once
    // staleTapTable is set, and "q" still passes because the conversion does not know it.
    stage.tisAnswersInstead = std::string(russian);
    EXPECT_EQ(stage.typedUnderHIDSource("f", russianKeys), "f");
    EXPECT_EQ(stage.typedUnderAnsweredSource("f", russianKeys), "f");
    stage.staleTapTable = true;
    EXPECT_EQ(stage.typedUnderAnsweredSource("f", russianKeys), "а");
    EXPECT_EQ(stage.typedUnderAnsweredSource("q", russianKeys), "q");
}

TEST_F(ComposeStageTest, TheSwitchOnlyTurnsOn) {
    EXPECT_FALSE(ComposeStage::isActive());
    auto stage = std::make_shared<ComposeStage>(std::string(us));
    // Setting a current stage is not enough: active() stays null until the switch is on. The
    // switch belongs to the type, so the test relies on it being off at the start.
    ComposeStage::setCurrent(stage);
    EXPECT_EQ(ComposeStage::active(), nullptr);
    ComposeStage::setActive(true);
    ComposeStage::setActive(false);
    EXPECT_TRUE(ComposeStage::isActive());
    EXPECT_EQ(ComposeStage::active(), stage);
}

} // namespace
} // namespace marlet
