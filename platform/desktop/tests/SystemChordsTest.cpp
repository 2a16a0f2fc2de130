#include "platform/desktop/SystemChords.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/SymbolicHotKeys.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <vector>

namespace marlet::platform {
namespace {

using SystemChordsTest = testing::DesktopTest;
using Action = SystemChords::Action;

// Every chord of the system's table is the system's: the window server carries it out and records
// what it did, and no application gets the key, neither the frontmost one nor a text field of
// another, while global monitors see it go by. The table is the one the window server answers from,
// the person's input-source switches as their preferences set them among it: with the previous one
// turned off and the next one moved, the moved chord switches and the two freed chords reach the
// frontmost application.
TEST_F(SystemChordsTest, TheWindowServerTakesEveryChordOfItsTableAndNoApplicationGetsIt) {
    testing::TempHome home;
    constexpr std::uint64_t C = EventFlags::control, O = EventFlags::option, M = EventFlags::command;
    testing::setSymbolicHotKeys({{"60", testing::symbolicHotKey(false, KeyCode::space, C)},
                                 {"61", testing::symbolicHotKey(true, KeyCode::k, C | O | M)}});
    auto editor = launchTextEditor();
    auto field = editor->focusedField();
    field->setValue("one two");
    field->select(AXRange{3, 0});
    int seen = 0;
    int delivered = 0;
    const InputEvents::MonitorToken global = desktop.inputEvents().addGlobalMonitor(
        eventMaskBit(EventType::keyDown), [&](const Event&) { ++seen; });
    const auto local = desktop.application().addLocalMonitor(eventMaskBit(EventType::keyDown),
                                                             [&](const Event& event) -> std::optional<Event> {
                                                                 ++delivered;
                                                                 return event;
                                                             });

    const std::vector<SystemChords::Chord> chords = SystemChords::all();
    ASSERT_FALSE(chords.empty());
    EXPECT_EQ(chords.front().keyCode, KeyCode::k);
    EXPECT_EQ(chords.front().modifiers, C | O | M);
    EXPECT_EQ(chords.front().action, Action::nextInputSource);
    desktop.inputSources().enable(InputSources::greekID);
    std::vector<Action> expected;
    for (bool ours : {false, true}) {
        if (ours) {
            desktop.application().activate();
            clock.runUntilIdle();
        }
        const std::string before = desktop.inputSources().currentKeyboardSource().id;
        for (const SystemChords::Chord& chord : chords) {
            SCOPED_TRACE(std::to_string(static_cast<int>(chord.action)) + (ours ? " over this process" : ""));
            const int seenBefore = seen;
            tapKey(chord.keyCode, chord.modifiers | EventFlags::secondaryFn);
            expected.push_back(chord.action);
            EXPECT_EQ(delivered, 0);
            EXPECT_EQ(seen, seenBefore + 1);
            EXPECT_EQ(field->value(), "one two");
            EXPECT_EQ(field->selection(), (AXRange{3, 0}));
        }
        EXPECT_NE(desktop.inputSources().currentKeyboardSource().id, before) << "the moved chord switched";
    }
    EXPECT_EQ(desktop.windowServer().systemActions(), expected);

    for (std::uint64_t freed : {C, C | O}) {
        tapKey(KeyCode::space, freed);
    }
    EXPECT_EQ(delivered, 2) << "the freed chords reach the frontmost application";
    EXPECT_EQ(desktop.windowServer().systemActions(), expected);

    // A switch chord without a modifier is none: the key reaches the application.
    constexpr std::uint16_t f13 = 105;
    testing::setSymbolicHotKeys({{"61", testing::symbolicHotKey(true, f13, 0)}});
    EXPECT_TRUE(
        std::ranges::none_of(SystemChords::all(), [](const auto& chord) { return chord.keyCode == f13; }));
    tapKey(f13);
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(desktop.windowServer().systemActions(), expected);
    desktop.inputEvents().removeGlobalMonitor(global);
    desktop.application().removeLocalMonitor(local);
}

} // namespace
} // namespace marlet::platform
