/*
 * Checks the two steps that turn a key event into a gesture: shiftState reads the event flags into
 * a pair of Shift states, and route combines that pair with the key code, the configured keys, the
 * polish state and secure input. Both steps are tested with tables of plain values, so no events
 * or shared state are involved and the order of the rows does not matter. The last test chains the
 * two steps.
 */
#include "layout/RightShiftGesture.hpp"

#include "platform/desktop/Event.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using RouteKind = RightShiftGesture::Route::Kind;
using RightShiftGesture::Keys;
using RightShiftGesture::Route;
using RightShiftGesture::SideFlags;

constexpr std::int64_t gestureRight = RightShiftGesture::rightShiftKeyCode;
constexpr std::int64_t gestureLeft = RightShiftGesture::leftShiftKeyCode;
// An ordinary key that is neither Shift, used where the polish key is bound elsewhere.
constexpr std::int64_t gestureF = 3;

TEST(RightShiftGestureTest, TheFlagsReadBySideOrNot) {
    struct Case {
        std::uint64_t flags;
        bool sideAware;
        bool down;
        bool otherShiftHeld;
    };
    // 0x20000 is the Shift bit, and the low bits tell the sides apart. When sides are read, 0x2
    // alone means that only the other Shift is held, 0x6 means both, and no low bit at all still
    // counts as the right one being down. When they are not read, `down` follows the Shift bit
    // alone and the other Shift is never reported, so 0x20002 turns from {false, true} into {true,
    // false}.
    for (const Case& c : std::vector<Case>{
             {0x0, true, false, false},
             {0x20000, true, true, false},
             {0x20004, true, true, false},
             {0x20002, true, false, true},
             {0x20006, true, true, true},
             // Device bits without the Shift bit are stale.
             {0x6, true, false, false},
             {0x20002, false, true, false},
             {0x20006, false, true, false},
             {0x2, false, false, false},
         }) {
        SideFlags side = RightShiftGesture::shiftState(c.flags, c.sideAware);
        EXPECT_EQ(side.down, c.down) << std::hex << c.flags << " " << c.sideAware;
        EXPECT_EQ(side.otherShiftHeld, c.otherShiftHeld) << std::hex << c.flags << " " << c.sideAware;
    }
}

TEST(RightShiftGestureTest, TheRouteTable) {
    // The positional fields are the dictation key code, the command key code with its flag, and
    // the polish key code with its flag. A 0 fills the place of a key that is not bound.
    const Keys none{};
    const Keys dictationOnRight{gestureRight};
    const Keys commandOnRight{0, gestureRight, true};
    // 61 only has to differ from the right Shift's code: the binding must then leave the right
    // Shift free for its own gesture.
    const Keys commandElsewhere{0, 61, true};
    const Keys polishOnRight{0, 0, false, gestureRight, true};
    const Keys polishOnF{0, 0, false, gestureF, true};
    const Keys dictationOnRightPolishOnF{gestureRight, 0, false, gestureF, true};
    const SideFlags down{true, false};
    const SideFlags downBoth{true, true};
    const SideFlags leftHeld{false, true};
    struct Case {
        std::string name;
        std::int64_t keyCode;
        SideFlags side;
        Keys keys;
        // Supplies `down` for the polish route. Both rows for the unsecured polish key pass the
        // same Shift state, and only this value makes the result true or false.
        bool polishHeld;
        bool secure;
        // The values are kind, down, polishBound and otherShiftHeld, in that order; those left out
        // keep their defaults. An empty route is expected where the key makes no gesture.
        Route expected;
    };
    // The rows fix which rule wins. Dictation or command on the right Shift takes that key out of
    // the gesture, and with command this holds under secure input too, where the result is empty
    // and not suppressed. It also silences the left Shift, whose press otherwise gives
    // otherShiftDown. Secure input suppresses a free right Shift and the polish key but not a left
    // press. Polish bound to the right Shift still gives the rightShift kind, with polishBound
    // set, while polish on another key has a kind of its own.
    for (const Case& c : std::vector<Case>{
             {"plain right press",
              gestureRight,
              down,
              none,
              false,
              false,
              {RouteKind::rightShift, true, false, false}},
             {"right release",
              gestureRight,
              {},
              none,
              false,
              false,
              {RouteKind::rightShift, false, false, false}},
             {"both shifts",
              gestureRight,
              downBoth,
              none,
              false,
              false,
              {RouteKind::rightShift, true, false, true}},
             {"dictation on right", gestureRight, down, dictationOnRight, false, false, {}},
             {"dictation on gestureRight, left press",
              gestureLeft,
              leftHeld,
              dictationOnRight,
              false,
              false,
              {}},
             {"dictation on gestureRight, polish key",
              gestureF,
              down,
              dictationOnRightPolishOnF,
              true,
              false,
              {RouteKind::polish, true}},
             {"command on right", gestureRight, down, commandOnRight, false, false, {}},
             {"command on gestureRight, secure", gestureRight, down, commandOnRight, false, true, {}},
             {"command on gestureRight, left press", gestureLeft, leftHeld, commandOnRight, false, false, {}},
             {"command elsewhere",
              gestureRight,
              down,
              commandElsewhere,
              false,
              false,
              {RouteKind::rightShift, true, false, false}},
             {"secure input", gestureRight, down, none, false, true, {RouteKind::suppressedSecureInput}},
             {"secure input, polish key",
              gestureF,
              down,
              polishOnF,
              true,
              true,
              {RouteKind::suppressedSecureInput}},
             {"secure input, left press",
              gestureLeft,
              leftHeld,
              none,
              false,
              true,
              {RouteKind::otherShiftDown}},
             {"polish on right",
              gestureRight,
              down,
              polishOnRight,
              true,
              false,
              {RouteKind::rightShift, true, true, false}},
             {"polish key, modifiers held",
              gestureF,
              down,
              polishOnF,
              true,
              false,
              {RouteKind::polish, true}},
             {"polish key, modifiers up",
              gestureF,
              down,
              polishOnF,
              false,
              false,
              {RouteKind::polish, false}},
             {"left press", gestureLeft, leftHeld, none, false, false, {RouteKind::otherShiftDown}},
             {"left release", gestureLeft, {}, none, false, false, {}},
             {"another key", gestureF, down, none, false, false, {}},
         }) {
        Route route = RightShiftGesture::route(c.keyCode, c.side, c.keys, c.polishHeld, c.secure);
        // The fields are compared one by one, so a failure names both the row and the field that
        // differs.
        EXPECT_EQ(route.kind, c.expected.kind) << c.name;
        EXPECT_EQ(route.down, c.expected.down) << c.name;
        EXPECT_EQ(route.polishBound, c.expected.polishBound) << c.name;
        EXPECT_EQ(route.otherShiftHeld, c.expected.otherShiftHeld) << c.name;
    }
}

// With the side rule off, a left Shift never reads as held, so its press routes nowhere.
TEST(RightShiftGestureTest, WithoutSidesALeftShiftPressIsNoGesture) {
    // The same flags read with sides would give otherShiftHeld, which is what a left press needs
    // to become otherShiftDown. Here they give only `down`, and the left key code does not use
    // that.
    SideFlags side = RightShiftGesture::shiftState(0x20002, false);
    EXPECT_EQ(RightShiftGesture::route(gestureLeft, side, Keys{}, false, false).kind, RouteKind::none);
}

} // namespace
} // namespace marlet
