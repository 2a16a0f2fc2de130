#include "clipboard/ClipboardPopupKeyboard.hpp"

#include "platform/desktop/KeyCodes.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Kind = ClipboardPopupKeyboard::Decision::Kind;
using Decision = ClipboardPopupKeyboard::Decision;
namespace Key = platform::KeyCode;

constexpr std::uint16_t letterA = Key::a;
constexpr std::uint16_t five = 23;
constexpr std::uint16_t keypadZero = 82;

// One fresh press of each key, the popup shown.
TEST(ClipboardPopupKeyboardTest, FreshPressesWhileShown) {
    struct Row {
        std::uint16_t key;
        bool modifier;
        Decision expected;
    };
    const Row rows[] = {
        {Key::downArrow, false, {Kind::move, 1}},  {Key::upArrow, false, {Kind::move, -1}},
        {Key::returnKey, false, {Kind::activate}}, {Key::keypadEnter, false, {Kind::activate}},
        {Key::escape, false, {Kind::close}},       {five, false, {Kind::select, 5}},
        {keypadZero, false, {Kind::select, 0}},    {letterA, false, {Kind::dismiss}},
        {Key::returnKey, true, {Kind::dismiss}},   {five, true, {Kind::dismiss}},
    };
    for (const Row& row : rows) {
        ClipboardPopupKeyboard keyboard;
        EXPECT_EQ(keyboard.decide(row.key, true, row.modifier, false, false), row.expected) << row.key;
    }
}

// A key the popup took and the keyboard now repeats, against one held before the popup opened.
TEST(ClipboardPopupKeyboardTest, RepeatsOfTheKeysThePopupTookAndOfKeysHeldBefore) {
    struct Row {
        std::uint16_t key;
        Decision ownRepeat;   // pressed in the popup, now repeating
        Decision strayRepeat; // held before the popup opened
    };
    const Row rows[] = {
        {Key::downArrow, {Kind::move, 1}, {Kind::dismiss}}, {Key::upArrow, {Kind::move, -1}, {Kind::dismiss}},
        {Key::returnKey, {Kind::consume}, {Kind::dismiss}}, {Key::escape, {Kind::consume}, {Kind::consume}},
        {five, {Kind::consume}, {Kind::dismiss}},           {letterA, {Kind::dismiss}, {Kind::dismiss}},
    };
    for (const Row& row : rows) {
        ClipboardPopupKeyboard keyboard;
        keyboard.decide(row.key, true, false, false, false);
        EXPECT_EQ(keyboard.decide(row.key, true, false, true, false), row.ownRepeat) << row.key;
        EXPECT_EQ(keyboard.decide(row.key, true, false, true, false), row.ownRepeat) << "still held";
        EXPECT_EQ(ClipboardPopupKeyboard{}.decide(row.key, true, false, true, false), row.strayRepeat)
            << row.key;
    }
}

TEST(ClipboardPopupKeyboardTest, HeldKeysOutliveAShowingUntilTheirKeyUpOrAFreshPress) {
    ClipboardPopupKeyboard keyboard;
    keyboard.decide(Key::returnKey, true, false, false, false);
    EXPECT_EQ(keyboard.decide(Key::returnKey, false, false, true, false), Decision{Kind::consume})
        << "the popup closed under a held Return: its repeats are still swallowed";
    EXPECT_EQ(keyboard.decide(Key::returnKey, true, true, true, false), Decision{Kind::consume})
        << "with a modifier too";
    keyboard.keyUp(Key::returnKey);
    EXPECT_EQ(keyboard.decide(Key::returnKey, true, false, true, false), Decision{Kind::dismiss});

    keyboard.decide(Key::downArrow, true, false, false, false);
    EXPECT_EQ(keyboard.decide(Key::downArrow, false, false, false, false), Decision{Kind::pass})
        << "a fresh press while hidden passes and forgets the key";
    EXPECT_EQ(keyboard.decide(Key::downArrow, true, false, true, false), Decision{Kind::dismiss});
}

TEST(ClipboardPopupKeyboardTest, TheAppsOwnKeysAndKeysWhileHiddenPass) {
    ClipboardPopupKeyboard keyboard;
    keyboard.decide(Key::downArrow, true, false, false, false);
    EXPECT_EQ(keyboard.decide(Key::downArrow, true, false, true, true), Decision{Kind::pass}) << "own";
    EXPECT_EQ(keyboard.decide(Key::escape, false, false, false, false), Decision{Kind::pass});
    EXPECT_EQ(keyboard.decide(five, false, true, false, false), Decision{Kind::pass});
    EXPECT_TRUE(keyboard.held.contains(Key::downArrow)) << "the own repeat left the held key alone";
}

} // namespace
} // namespace marlet
