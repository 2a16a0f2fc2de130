/*
 * Plays key events through a ShortcutCaptureGesture and a ShortcutRecorderState and checks what
 * comes out. The gesture turns a step into at most one capture event; the state applies that event
 * against the conflicts and returns a binding when one is to be saved. Both keep their state
 * between calls to play, so a test can stop in the middle of a hold, check, and go on.
 */
#include "input/shortcuts/ShortcutCaptureGesture.hpp"
#include "input/shortcuts/ShortcutRecorderState.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>
#include <variant>

using namespace marlet;
using namespace marlet::testing;
using B = ShortcutBinding;
using CaptureEvent = ShortcutCaptureEvent;

namespace {

// One key event as the capture view hands it on: modifiers are the held flags after the event.
struct Flags {
    // The modifier key that went down or up. No field gives the direction: it has to be worked out
    // from the flags and the keys already held.
    std::int64_t keyCode;
    std::uint64_t modifiers;
};
struct Down {
    std::int64_t keyCode;
    std::uint64_t modifiers;
    const char* label = nullptr; // none: the key typed nothing
    bool repeat = false;
};
struct Up {
    std::int64_t keyCode;
};
using Step = std::variant<Flags, Down, Up>;

// Feeds a sequence to a gesture and one recorder opening, as the recorder popover does.
struct Recording {
    ShortcutCaptureGesture gesture;
    ShortcutRecorderState state;
    std::vector<CaptureEvent> events;
    std::vector<B> commits;

    void play(const std::vector<Step>& steps, const std::vector<ShortcutConflict>& conflicts = {}) {
        for (const Step& step : steps) {
            std::optional<CaptureEvent> event;
            if (auto* f = std::get_if<Flags>(&step)) {
                event = gesture.handleFlagsChanged(f->keyCode, f->modifiers);
            } else if (auto* d = std::get_if<Down>(&step)) {
                // A null label becomes nullopt here, since building a std::string from a null
                // pointer is undefined.
                event = gesture.handleKeyDown(d->keyCode, d->modifiers,
                                              d->label ? std::optional<std::string>(d->label) : std::nullopt,
                                              d->repeat);
            } else {
                // A key-up yields no event of its own; it only tells the gesture that the key is
                // no longer held.
                gesture.handleKeyUp(std::get<Up>(step).keyCode);
            }
            if (event) {
                events.push_back(*event);
                if (auto committed = state.apply(*event, conflicts)) {
                    commits.push_back(*committed);
                }
            }
        }
    }
};

class ShortcutRecorderTest : public marlet::testing::TempHomeTest {};

} // namespace

TEST_F(ShortcutRecorderTest, ALoneModifierIsSavedWhenReleased) {
    for (std::int64_t code : {54, 63, 56}) {
        SCOPED_TRACE(code);
        // Dereferenced unchecked, so each code in the list must be one that has a modifier flag.
        const std::uint64_t flag = *B::modifierFlag(code);
        Recording r;
        r.play({Flags{code, flag}});
        ASSERT_EQ(r.events, std::vector{CaptureEvent::holding({code}, B::modifierOnly(code))});
        EXPECT_TRUE(r.state.savesOnRelease);
        EXPECT_EQ(r.state.message(), "Отпустите — и я запомню эту клавишу.");
        EXPECT_TRUE(r.commits.empty());

        // The same key with its flag gone is the release. The gesture still remembers the press
        // from the first play, and only now does the binding reach commits.
        r.play({Flags{code, 0}});
        ASSERT_EQ(r.commits, std::vector{*B::modifierOnly(code)});
        EXPECT_EQ(r.commits[0].kind, B::Kind::modifierOnly);
        EXPECT_EQ(r.state.message(), std::nullopt);
    }
}

TEST_F(ShortcutRecorderTest, SeveralModifiersWithoutAKeyAreRefused) {
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int64_t> heard;
    };
    // In the first row both Shifts share one flag, so the second press leaves the flags unchanged
    // and its release still shows shift. Only the key codes tell the steps apart: 56 down, 60
    // down, 60 up, 56 up.
    const Row rows[] = {
        {"both Shifts", {Flags{56, shift}, Flags{60, shift}, Flags{60, shift}, Flags{56, 0}}, {56, 60}},
        {"Command then Option, released in turn",
         {Flags{55, command}, Flags{58, command | option}, Flags{58, command}, Flags{55, 0}},
         {55, 58}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recording r;
        r.play(row.steps);
        // The event of the last release names every key of the hold, though by then none is down.
        ASSERT_EQ(r.events.back(), CaptureEvent::modifiersOnly(row.heard));
        // Four steps give three events: one for each press and one for the last release.
        EXPECT_EQ(r.events.size(), 3u) << "no event when one of several modifiers goes up";
        EXPECT_TRUE(r.commits.empty());
        EXPECT_EQ(r.state.message(), "Добавьте букву — или отпустите и нажмите одну клавишу.");
    }
    Recording r;
    r.play({Flags{55, command}, Flags{61, command | option}, Flags{61, command}, Flags{55, 0}});
    EXPECT_EQ(r.state.heardText(), "левый Command + правый Option");
}

TEST_F(ShortcutRecorderTest, KeyCombinationsCommitOnTheKeyDownOrAreRefused) {
    struct Row {
        const char* name;
        Down down;
        std::optional<std::string> message; // none: committed
    };
    // The labels are what the key typed, not what it is matched by: ⌘⌥⇧V types ◊ and ⌘W has no
    // label, yet both are refused by key code and modifiers.
    const Row rows[] = {
        {"⌃⌥D", {2, control | option, "d"}, std::nullopt},
        {"F5", {96, 0}, std::nullopt},
        {"F5 with Fn", {96, fn}, std::nullopt},
        {"⌘⇧K", {40, command | shift, "k"}, std::nullopt},
        {"⌘Esc", {53, command}, std::nullopt},
        {"A", {0, 0, "a"}, "Этой клавише нужен ⌘, ⌥ или ⌃. Зажмите его и нажмите её ещё раз."},
        {"⇧A", {0, shift, "A"}, "Этой клавише нужен ⌘, ⌥ или ⌃. Зажмите его и нажмите её ещё раз."},
        {"⌘Q", {12, command, "q"}, "Это сочетание занято в программах: меню программы."},
        {"⌘W", {13, command}, "Это сочетание занято в программах: меню «Файл»."},
        {"⌘H", {4, command}, "Это сочетание занято в программах: меню программы."},
        {"⌘M", {46, command}, "Это сочетание занято в программах: меню «Окно»."},
        {"⌘B", {11, command}, "Это сочетание занято в программах: меню «Формат»."},
        {"⌘Tab", {48, command}, "Это сочетание занято macOS: переключение программ."},
        {"⌘Space", {49, command}, "Это сочетание занято macOS: Spotlight."},
        {"⌃Space", {49, control}, "Это сочетание занято macOS: переключение раскладок."},
        {"⌘⇧Q",
         {12, command | shift, "q"},
         "Это сочетание занято macOS: блокировка экрана и выход из системы."},
        {"⌘⌥⇧Esc",
         {53, command | option | shift},
         "Это сочетание занято macOS: принудительное завершение программ."},
        {"⌘, (every application's settings)",
         {43, command, ","},
         "Это сочетание занято в программах: меню программы."},
        {"F11 (the desktop)", {103, fn}, "Это сочетание занято macOS: Mission Control."},
        {"⌃A (the line's start in a field)",
         {0, control, "a"},
         "Это сочетание приложения используют для правки текста."},
        {"⌃Y (the yank)", {16, control, "y"}, "Это сочетание приложения используют для правки текста."},
        {"⌘V", {9, command, "v"}, "Это сочетание приложения используют для правки текста."},
        {"⌘⇧Z", {6, command | shift, "z"}, "Это сочетание приложения используют для правки текста."},
        {"⌘⇧V", {9, command | shift, "v"}, "Это сочетание приложения используют для правки текста."},
        {"⌘⌥⇧V",
         {9, command | option | shift, "◊"},
         "Это сочетание приложения используют для правки текста."},
        {"taken", {40, control | option, "k"}, "Уже используется: диктовка."},
    };
    // The conflict's label is л while the row types k, so the match rests on key code and
    // modifiers. ⌘⇧K has the same key code 40 but other modifiers, and is committed.
    const std::vector<ShortcutConflict> conflicts{
        {B::make(40, control | option, B::Kind::key, "л"), "диктовка"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recording r;
        r.play({row.down, Up{row.down.keyCode}}, conflicts);
        EXPECT_EQ(r.commits.size(), row.message ? 0u : 1u);
        EXPECT_EQ(r.state.message(), row.message);
        ASSERT_TRUE(r.state.heard);
        EXPECT_EQ(r.state.heard->binding,
                  B::make(row.down.keyCode, row.down.modifiers, B::Kind::key, std::nullopt));
    }
}

// A refusal is of the kind of what takes the chord: a field's binding, a menu's key equivalent or
// the system's own chord.
TEST_F(ShortcutRecorderTest, ARefusalIsOfTheKindOfWhatTakesTheChord) {
    using R = ShortcutRecorderRefusal::Kind;
    const std::pair<Down, R> rows[] = {
        {{8, command, "c"}, R::editing},
        {{11, command, "b"}, R::menu},
        {{20, command | shift, "#"}, R::reserved},
    };
    for (const auto& [down, kind] : rows) {
        Recording r;
        r.play({down, Up{down.keyCode}});
        ASSERT_TRUE(r.state.refusal) << down.label;
        EXPECT_EQ(r.state.refusal->kind, kind) << down.label;
    }
}

TEST_F(ShortcutRecorderTest, AChordHeldWithItsModifiersCommitsBeforeAnyKeyGoesUp) {
    Recording r;
    // Each of the three steps makes an event, and the third commits with both modifiers still
    // down.
    r.play({Flags{59, control}, Flags{58, control | option}, Down{2, control | option, " d "}});
    ASSERT_EQ(r.commits.size(), 1u);
    // Equality leaves the label out: the binding on the right has none, yet the committed one
    // holds d. So the label, trimmed from " d ", needs a check of its own.
    EXPECT_EQ(r.commits[0], B::make(2, control | option, B::Kind::key, std::nullopt));
    EXPECT_EQ(r.commits[0].capturedKeyLabel, "d");
    // If these releases made an event, the end of a chord could be taken for modifiers pressed
    // without a key, on top of the commit.
    r.play({Up{2}, Flags{58, control}, Flags{59, 0}});
    EXPECT_EQ(r.events.size(), 3u) << "releasing after a key makes no event";
}

TEST_F(ShortcutRecorderTest, EventsThatProduceNothing) {
    Recording repeat;
    repeat.play({Down{2, control | option, "d"}, Down{2, control | option, "d", true}});
    EXPECT_EQ(repeat.events.size(), 1u) << "an auto-repeat";

    Recording capsLock;
    // Caps Lock must not enter modifiersDown either, or it would count as part of the next hold.
    capsLock.play({Flags{57, 0x10000}, Flags{57, 0}});
    EXPECT_TRUE(capsLock.events.empty());
    EXPECT_TRUE(capsLock.gesture.modifiersDown.empty());

    Recording heldKey; // a key without Command held: modifiers around it make nothing
    // No Up for code 0 is played, so A still counts as held while Shift goes down and up. The one
    // event is the key-down of A.
    heldKey.play({Down{0, 0, "a"}, Flags{56, shift}, Flags{56, 0}});
    EXPECT_EQ(heldKey.events.size(), 1u);

    Recording commandClears; // Command ends the held key, so modifiers count again
    // A gets no Up here either. If it still counted as held, the last press would make no event;
    // instead 54 is heard alone, since 55 was released before it.
    commandClears.play({Down{0, 0, "a"}, Flags{55, command}, Flags{55, 0}, Flags{54, command}});
    EXPECT_EQ(commandClears.events.back(), CaptureEvent::holding({54}, B::modifierOnly(54)));
}

TEST_F(ShortcutRecorderTest, ARefusedLoneModifierShowsNoPromiseAndIsRefusedOnRelease) {
    Recording r;
    const std::vector<ShortcutConflict> conflicts{{*B::modifierOnly(61), "команды"}};
    // The conflict already withholds the promise at the press, but the refusal waits for the
    // release, since a key pressed next could still make this a combination.
    r.play({Flags{61, option}}, conflicts);
    EXPECT_FALSE(r.state.savesOnRelease);
    EXPECT_EQ(r.state.message(), std::nullopt);
    r.play({Flags{61, 0}}, conflicts);
    EXPECT_TRUE(r.commits.empty());
    EXPECT_EQ(r.state.message(), "Уже используется: команды.");

    // 54 is not in the conflicts, so no new refusal takes the place of the cleared one.
    r.play({Flags{54, command}}, conflicts);
    EXPECT_EQ(r.state.refusal, std::nullopt) << "the next press clears a refusal";
    EXPECT_EQ(r.state.heardText(), "правый Command");
}
