/*
 * Checks the quick menu's keyboard rules: which key-downs run a command, how long a key counts as
 * held, and which text a row number stands for. A key whose key-down ran a command is remembered
 * as held, and its key-up is then consumed; other events pass. Deciding on a key-up changes
 * nothing, so the hold has to be ended by a separate call or by the key's next key-down.
 */
#include "quick/QuickMenuKeys.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Command = QuickMenuKeyboard::Command;
using Decision = QuickMenuKeyboard::Decision;
using Flags = QuickMenuKeyboard::Flags;
using Flyout = QuickPanelState::FlyoutKind;

// Leaves the command's own fields to the caller, so a table row reads as the command it expects.
Decision runs(Command command) {
    return {Decision::Kind::run, command};
}
const Decision passes{Decision::Kind::pass, std::nullopt};
const Decision consumes{Decision::Kind::consume, std::nullopt};

class QuickMenuKeysTest : public testing::AppTest {};

TEST_F(QuickMenuKeysTest, AKeyDownRunsItsCommandOnlyUnderItsRules) {
    const Flags command{.active = true, .commandHeld = true};
    const Flags plain{.active = true};
    const Flags editing{.active = true, .commandHeld = true, .textEditing = true};
    struct Case {
        const char* name;
        std::int64_t key;
        Flags flags;
        Decision expected;
    };
    // The menu must be active for a command to run. Escape runs without Command and passes with
    // it, while the letters, the comma and the digits need it. During text editing ⌘V, ⌘C and ⌘A
    // pass so that the text field can have them, but ⌘H still opens history. Events marked as
    // passing through or synthetic pass even when the key and Command match.
    const Case cases[] = {
        {"⌘H", 4, command, runs({Command::Kind::open, Flyout::history})},
        {"⌘A", 0, command, runs({Command::Kind::open, Flyout::cloudActions})},
        {"⌘C", 8, command, runs({Command::Kind::open, Flyout::clips})},
        {"⌘M", 46, command, runs({Command::Kind::open, Flyout::meetings})},
        {"⌘V", 9, command, runs({Command::Kind::insertLast})},
        {"⌘,", 43, command, runs({Command::Kind::settings})},
        {"⌘1", 18, command, runs({Command::Kind::row, Flyout::history, 1})},
        {"⌘5", 23, command, runs({Command::Kind::row, Flyout::history, 5})},
        {"⌘6", 22, command, runs({Command::Kind::row, Flyout::history, 6})},
        {"⌘9", 25, command, runs({Command::Kind::row, Flyout::history, 9})},
        {"⌘ keypad 5", 87, command, runs({Command::Kind::row, Flyout::history, 5})},
        {"⌘ keypad 8", 91, command, runs({Command::Kind::row, Flyout::history, 8})},
        {"⌘ keypad 9", 92, command, runs({Command::Kind::row, Flyout::history, 9})},
        {"Escape", 53, plain, runs({Command::Kind::close})},
        {"⌘Escape", 53, command, passes},
        {"⌘V while editing", 9, editing, passes},
        {"⌘C while editing", 8, editing, passes},
        {"⌘A while editing", 0, editing, passes},
        {"⌘H while editing", 4, editing, runs({Command::Kind::open, Flyout::history})},
        {"⌘Q", 12, command, passes},
        {"H alone", 4, plain, passes},
        {"⌘H inactive", 4, {.commandHeld = true}, passes},
        {"Escape inactive", 53, {}, passes},
        {"⌘H passing through", 4, {.active = true, .commandHeld = true, .passThrough = true}, passes},
        {"⌘H posted by the app", 4, {.active = true, .commandHeld = true, .synthetic = true}, passes},
    };
    for (const auto& c : cases) {
        // A new keyboard for each case, since a key held from one case would change the key-up
        // answer of another.
        QuickMenuKeyboard keyboard;
        EXPECT_EQ(keyboard.decide(c.key, c.flags), c.expected) << c.name;
        EXPECT_EQ(keyboard.isHeld(c.key), c.expected.kind == Decision::Kind::run) << c.name;
        // The key-up must go the way of its key-down: consumed when a command ran, passed on when
        // the key-down was passed on.
        EXPECT_EQ(keyboard.decide(c.key, Flags{.keyUp = true}),
                  c.expected.kind == Decision::Kind::run ? consumes : passes)
            << c.name << ": its key-up";
    }
    // Listed by row, as the key codes do not follow the digits: 5 is 23 but 6 is 22, and the
    // keypad jumps from 89 for 7 to 91 for 8. Row 1 is at index 0.
    const std::int64_t mainRow[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
    const std::int64_t keypad[] = {83, 84, 85, 86, 87, 88, 89, 91, 92};
    for (int row = 1; row <= 9; ++row) {
        for (std::int64_t key : {mainRow[row - 1], keypad[row - 1]}) {
            QuickMenuKeyboard keyboard;
            EXPECT_EQ(keyboard.decide(key, command), runs({Command::Kind::row, Flyout::history, row})) << key;
        }
    }
}

TEST_F(QuickMenuKeysTest, AHeldKeyIsLetGoByItsNextKeyDownOrAPhysicalKeyUp) {
    QuickMenuKeyboard keyboard;
    const Flags command{.active = true, .commandHeld = true};
    ASSERT_EQ(keyboard.decide(4, command).kind, Decision::Kind::run);
    // Key 4 is held, yet a synthetic key-up neither gets consumed nor ends the hold.
    EXPECT_EQ(keyboard.decide(4, {.keyUp = true, .synthetic = true}), passes) << "the app's own key-up";
    EXPECT_EQ(keyboard.decide(4, {.keyUp = true}), consumes);
    EXPECT_EQ(keyboard.decide(4, {.keyUp = true}), consumes) << "deciding lets go of nothing";
    // keyUp is what ends a hold, and only when its second argument is false.
    keyboard.keyUp(4, true);
    EXPECT_TRUE(keyboard.isHeld(4));
    keyboard.keyUp(4, false);
    EXPECT_EQ(keyboard.decide(4, {.keyUp = true}), passes);

    ASSERT_EQ(keyboard.decide(4, command).kind, Decision::Kind::run);
    // A new key-down ends the old hold before it is judged, so a key-up that never arrived cannot
    // leave the key held for good.
    EXPECT_EQ(keyboard.decide(4, {.active = true}), passes) << "H again without Command";
    EXPECT_FALSE(keyboard.isHeld(4));

    // This keyboard is shared beyond the test, so the Escape hold made here is ended again below.
    auto& shared = QuickMenuKeys::keyboard();
    ASSERT_EQ(shared.decide(53, {.active = true}).kind, Decision::Kind::run);
    // Another key's key-up must not end the hold on Escape.
    QuickMenuKeys::noteKeyUp(4);
    EXPECT_TRUE(shared.isHeld(53));
    QuickMenuKeys::noteKeyUp(QuickMenuKeys::escapeKeyCode);
    EXPECT_FALSE(shared.isHeld(53));
    EXPECT_FALSE(QuickMenuKeys::shortcutsEnabled);
}

TEST_F(QuickMenuKeysTest, ARowsTextComesFromTheOpenFlyoutsList) {
    const std::vector<std::string> history = {"h1", "h2", "h3"};
    const std::vector<std::string> cloud = {"c1"};
    const std::vector<std::string> clips = {"k1", "k2"};
    struct Case {
        int row;
        std::optional<Flyout> flyout;
        std::optional<std::string> expected;
    };
    // Rows count from 1, so row 3 of three gives "h3" and row 4 gives nothing. Zero and negative
    // rows have to be refused before they are used as an index. Meetings have no list of texts
    // here, and neither has a menu without an open flyout.
    const Case cases[] = {
        {1, Flyout::history, "h1"},
        {3, Flyout::history, "h3"},
        {4, Flyout::history, std::nullopt},
        {1, Flyout::cloudActions, "c1"},
        {2, Flyout::cloudActions, std::nullopt},
        {2, Flyout::clips, "k2"},
        {3, Flyout::clips, std::nullopt},
        {0, Flyout::history, std::nullopt},
        {-1, Flyout::clips, std::nullopt},
        {1, Flyout::meetings, std::nullopt},
        {1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickMenuKeys::rowText(c.row, c.flyout, history, cloud, clips), c.expected)
            << c.row << " " << (c.flyout ? int(*c.flyout) : -1);
    }
}

} // namespace
} // namespace marlet
