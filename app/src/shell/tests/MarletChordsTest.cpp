// Marlet's own fixed chords on the layouts people type with, each asked of its owner: the key that
// types the chord's character on the layout answers it, the key at that character's U.S. place does
// not, as a menu's key equivalent goes.
#include "clipboard/ClipboardInput.hpp"
#include "delivery/NativeLiveTypingEdit.hpp"
#include "dictation/TypingStats.hpp"
#include "layout/LayoutUndo.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyLayout.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"
#include "polish/PolishInput.hpp"
#include "quick/CloudResultPanel.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickMenuKeys.hpp"
#include "tests/support/AppTest.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using platform::InputSources;
namespace layouts = platform::layouts;
// Single-bit masks, so a chord is written as a union such as M | O and one modifier can be flipped
// with ^.
constexpr std::uint64_t S = platform::EventFlags::shift, C = platform::EventFlags::control,
                        O = platform::EventFlags::option, M = platform::EventFlags::command;

// The layouts, selected in this order; Russian reads its chords with the U.S. keys beside it.
struct Layout {
    const char* name;
    // Every id is selected in turn, so the last one is the layout in force when the chords are
    // asked.
    std::vector<std::string_view> selections;
    // The table in which a chord's character is looked up. It can differ from the selected layout:
    // Russian types no Latin letters, so its chords are looked up in the U.S. table.
    const platform::KeyLayoutTable& (*chordTable)();
};
const Layout layoutsTyped[] = {
    {"U.S.", {InputSources::usID}, layouts::usMac},
    {"AZERTY", {InputSources::frenchID}, layouts::frenchMac},
    {"Dvorak", {InputSources::dvorakID}, layouts::dvorakMac},
    {"Russian with U.S. beside it", {InputSources::usID, InputSources::russianID}, layouts::usMac},
};

// One of Marlet's chords and its owner's answer to a key-down.
struct OwnChord {
    std::string what;
    std::string character;
    // Only the modifiers the chord itself asks for. Shift that a layout needs just to type the
    // character is added by the test.
    std::uint64_t modifiers;
    std::function<bool(std::uint16_t keyCode, std::uint64_t flags)> answers;
};

// Call this while the U.S. layout is selected: the quick menu's expected commands are read through
// the current layout during the build. The answers in the list are asked later, under whichever
// layout is then selected, so one list serves them all.
std::vector<OwnChord> ownChords() {
    using Edit = NativeLiveTypingEdit::Key;
    std::vector<OwnChord> chords = {
        {"the layout switcher's undo", "z", M, LayoutUndo::isUndoChord},
        {"polish undo", "z", M | O, PolishInput::isUndoChord},
        {"the clipboard popup", "v", C | O, ClipboardInput::isShortcutChord},
        {"the quick bar's select-all", "a", M, QuickActionsController::isSelectionChord},
        {"... with Shift held too", "a", M | S, QuickActionsController::isSelectionChord},
    };
    for (const char* taken : {"z", "x"}) {
        chords.push_back({std::string("the statistics' correction ⌘") + taken, taken, M,
                          [](std::uint16_t key, std::uint64_t flags) {
                              return TypingStats::classify(key, flags).correctionActions == 1;
                          }});
    }
    for (const char* edit : {"a", "c", "v", "x", "z"}) {
        chords.push_back({std::string("the statistics' edit ⌘") + edit, edit, M,
                          [](std::uint16_t key, std::uint64_t flags) {
                              return TypingStats::classify(key, flags).isEditing;
                          }});
        chords.push_back(
            {std::string("live typing's edit ⌘") + edit, edit, M, [](std::uint16_t key, std::uint64_t flags) {
                 // Of the flags only Shift is passed on, and the other arguments are fixed. For
                 // these entries the Caps Lock and device bits are therefore dropped here, before
                 // the classifier could see them.
                 return NativeLiveTypingEdit::classifyKey(key, true, false, false, (flags & S) != 0) ==
                        Edit::edit;
             }});
    }
    const std::pair<const char*, const char*> panelEdits[] = {
        {"c", "copy:"}, {"x", "cut:"}, {"v", "paste:"}, {"a", "selectAll:"}, {"z", "undo:"}};
    for (const auto& [character, selector] : panelEdits) {
        // The lambda copies the pointer, not the text. It stays valid after this function returns
        // because it points to a string literal.
        chords.push_back({std::string("the result panel's ") + selector, character, M,
                          [selector](std::uint16_t key, std::uint64_t flags) {
                              // Comparing as a string_view compares the text of the selectors and
                              // not their addresses.
                              return CloudResultPanel::editSelector(key, flags) == std::string_view(selector);
                          }});
    }
    // Redo shares its character with undo above and differs by Shift alone, so the pair shows that
    // the panel tells them apart.
    chords.push_back({"the result panel's redo:", "z", M | S, [](std::uint16_t key, std::uint64_t flags) {
                          return CloudResultPanel::editSelector(key, flags) == std::string_view("redo:");
                      }});
    // The quick menu's commands as its keys give them on the U.S. layout, selected when this is asked.
    for (const char* character : {"h", "a", "c", "m", "v", ","}) {
        const auto usKey = platform::KeyLayout(layouts::usMac()).strokeFor(character)->keyCode;
        const auto command = QuickMenuKeyboard::commandOf(usKey);
        EXPECT_TRUE(command) << character;
        chords.push_back({std::string("the quick menu's ⌘") + character, character, M,
                          [command](std::uint16_t key, std::uint64_t) {
                              // The flags are ignored, so these entries check only which key gives
                              // the command, not which modifiers it needs.
                              return QuickMenuKeyboard::commandOf(key) == command;
                          }});
    }
    return chords;
}

// The key that types `character` on the layout, and whether it needs Shift; none when no key does.
std::optional<platform::KeyLayout::Stroke> strokeFor(const platform::KeyLayoutTable& table,
                                                     const std::string& character) {
    const auto stroke = platform::KeyLayout(table).strokeFor(character);
    // A stroke that needs Option counts as none, because the callers add only Shift to a chord's
    // flags.
    return stroke && !stroke->option ? stroke : std::nullopt;
}

class MarletChordsTest : public testing::AppTest {
protected:
    // Only these three are enabled here; the tests select the U.S. layout without enabling it
    // first.
    MarletChordsTest() {
        for (std::string_view id :
             {InputSources::frenchID, InputSources::dvorakID, InputSources::russianID}) {
            EXPECT_EQ(sources.enable(id), InputSources::noError);
        }
    }
    // A failed ASSERT leaves this helper only, and the calling test goes on. Work queued by the
    // switch is run before the next chord is asked.
    void select(std::string_view id) {
        ASSERT_EQ(sources.select(id), InputSources::noError);
        clock.runUntilIdle();
    }

    InputSources& sources = desktop.inputSources();
};

TEST_F(MarletChordsTest, EachChordIsTheKeyThatTypesItsCharacterOnTheLayoutNotTheKeyAtItsUSPlace) {
    // Built before the first selection in the loop, since the expected quick menu commands have to
    // come from the U.S. keys.
    const std::vector<OwnChord> chords = ownChords();
    std::size_t apart = 0;
    for (const Layout& layout : layoutsTyped) {
        for (std::string_view id : layout.selections) {
            select(id);
        }
        for (const OwnChord& chord : chords) {
            SCOPED_TRACE(chord.what + " on " + layout.name);
            const auto typing = strokeFor(layout.chordTable(), chord.character);
            const auto usPlace = strokeFor(layouts::usMac(), chord.character);
            ASSERT_TRUE(typing && usPlace);
            // The union leaves a chord that already holds Shift unchanged, so redo is asked with M
            // | S whether or not the character needs Shift.
            const std::uint64_t flags = chord.modifiers | (typing->shift ? S : 0);
            EXPECT_TRUE(chord.answers(typing->keyCode, flags)) << "key " << typing->keyCode;
            EXPECT_TRUE(chord.answers(typing->keyCode, flags | platform::EventFlags::alphaShift |
                                                           platform::EventFlags::leftCommandDevice))
                << "Caps Lock and the device bits take no part";
            // Where both keys are the same, the check below would contradict the ones above, so it
            // is skipped. On AZERTY, for example, z is typed by the key at the U.S. W, and the key
            // at the U.S. Z must not answer.
            if (usPlace->keyCode != typing->keyCode) {
                ++apart;
                EXPECT_FALSE(chord.answers(usPlace->keyCode, chord.modifiers | (usPlace->shift ? S : 0)))
                    << "the U.S. key " << usPlace->keyCode;
            }
        }
    }
    // Guards against a run in which the negative check hardly happens. U.S. and Russian add
    // nothing, as both use the U.S. table; with 29 chords, AZERTY and Dvorak together must give at
    // least 30 of their 58 possible differences.
    EXPECT_GT(apart, chords.size()) << "AZERTY and Dvorak move most of the chords' keys";
}

// A chord of exactly its modifiers does not answer with another modifier held, nor without one.
TEST_F(MarletChordsTest, TheExactChordsAnswerTheirModifiersAlone) {
    // The quick bar's select-all is not listed, as it also answers with Shift held.
    const OwnChord exact[] = {
        {"the layout switcher's undo", "z", M, LayoutUndo::isUndoChord},
        {"polish undo", "z", M | O, PolishInput::isUndoChord},
        {"the clipboard popup", "v", C | O, ClipboardInput::isShortcutChord},
    };
    for (const Layout& layout : layoutsTyped) {
        for (std::string_view id : layout.selections) {
            select(id);
        }
        for (const OwnChord& chord : exact) {
            SCOPED_TRACE(chord.what + " on " + layout.name);
            const auto key = strokeFor(layout.chordTable(), chord.character)->keyCode;
            for (std::uint64_t other : {S, C, O, M}) {
                // Flipping a bit adds a modifier the chord lacks or removes one it has. For polish
                // undo, M | O, flipping O leaves M, which is the layout switcher's undo, and
                // flipping S gives M | O | S; neither may answer.
                EXPECT_FALSE(chord.answers(key, chord.modifiers ^ other))
                    << std::hex << (chord.modifiers ^ other);
            }
        }
    }
}

} // namespace
} // namespace marlet
