#include "input/shortcuts/ShortcutChordUse.hpp"

#include "input/shortcuts/ShortcutBinding.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyLayout.hpp"
#include "platform/desktop/StandardMenus.hpp"
#include "platform/desktop/SystemChords.hpp"
#include "platform/desktop/TextKeyCommand.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace marlet;
using namespace marlet::testing;
using B = ShortcutBinding;
using V = ShortcutBindingValidation::Kind;
using Taker = ShortcutChordUse::Taker;
namespace layouts = platform::layouts;

namespace {

// The layouts the person has enabled here, in the order they are selected: Russian last, so that
// its chords are read with Dvorak's keys, the ASCII-capable layout selected before it.
struct Enabled {
    std::string_view id;
    std::string_view name;
    const platform::KeyLayoutTable& (*table)();
};
const Enabled enabledLayouts[] = {
    {platform::InputSources::usID, "U.S.", layouts::usMac},
    {platform::InputSources::frenchID, "French", layouts::frenchMac},
    {platform::InputSources::dvorakID, "Dvorak", layouts::dvorakMac},
    {platform::InputSources::russianID, "Russian", layouts::ruMac},
};

constexpr std::uint64_t primary = command | option | control;

// The key that types `character` on a layout, read from the layout's own rows; none when only Option
// reaches it (a chord with Command reads the keys without Option).
std::optional<platform::KeyLayout::Stroke> strokeFor(const platform::KeyLayoutTable& table,
                                                     std::string_view character) {
    const auto stroke = platform::KeyLayout(table).strokeFor(character);
    return stroke && !stroke->option ? stroke : std::nullopt;
}

class ShortcutChordUseTest : public TempHomeTest {
protected:
    ShortcutChordUseTest() {
        sources.enable(platform::InputSources::frenchID);
        sources.enable(platform::InputSources::dvorakID);
    }

    void select(std::string_view id) {
        ASSERT_EQ(sources.select(id), platform::InputSources::noError);
        clock.runUntilIdle();
        ASSERT_EQ(sources.currentKeyboardSource().id, id);
    }

    platform::InputSources& sources = platform.shared<platform::Desktop>().inputSources();
};

// A chord and what it is expected to do on the selected layout.
struct Chord {
    std::string what;
    std::int64_t keyCode;
    std::uint64_t modifiers;
};

// What the selected layout's keys type with Command or Control: its own, or for Russian Dvorak's.
const platform::KeyLayoutTable& chordTable(const Enabled& layout) {
    return layout.id == platform::InputSources::russianID ? layouts::dvorakMac() : layout.table();
}

// The fields' chords and the menus' key equivalents, each on the key that types its character on the
// table, with the taker it names; the system's chords by their codes.
struct Taken {
    Chord chord;
    Taker taker;
    std::optional<platform::StandardMenus::Menu> menu;
};
std::vector<Taken> chordsOf(const platform::KeyLayoutTable& table) {
    std::vector<Taken> taken;
    for (const auto& binding : platform::TextKeyCommand::bindings()) {
        std::int64_t code = binding.keyCode;
        std::uint64_t modifiers = binding.modifiers;
        if (!binding.character.empty()) {
            const auto stroke = strokeFor(table, binding.character);
            EXPECT_TRUE(stroke) << binding.character << " on " << table.source;
            code = stroke ? stroke->keyCode : -1;
            modifiers |= stroke && stroke->shift ? shift : 0;
        }
        if ((modifiers & primary) != 0 && code >= 0) {
            taken.push_back({{"the field's " + std::string(binding.character), code, modifiers},
                             Taker::textField,
                             std::nullopt});
        }
    }
    for (const auto& item : platform::StandardMenus::items()) {
        if (const auto stroke = strokeFor(table, item.character)) {
            taken.push_back(
                {{std::string(item.title), stroke->keyCode, item.modifiers | (stroke->shift ? shift : 0)},
                 Taker::menu,
                 item.menu});
        }
    }
    return taken;
}

// On every enabled layout selected in turn, every chord a field binds, every key equivalent of the
// menus and every chord of the system's table is refused with what it does there; a chord the system
// takes is the system's on every layout, by its key. A chord that only another enabled layout's
// fields or menus answer is refused with that layout's name.
TEST_F(ShortcutChordUseTest, EveryChordAFieldAMenuOrTheSystemAnswersIsRefusedOnEveryEnabledLayout) {
    std::size_t menuItems = 0;
    for (const Enabled& selected : enabledLayouts) {
        select(selected.id);
        SCOPED_TRACE(std::string(selected.name) + " selected");
        const auto enabled = ShortcutChordUse::enabledLayouts();
        ASSERT_EQ(enabled.size(), 4u);
        EXPECT_EQ(enabled.front().source.id, selected.id);
        for (const Taken& taken : chordsOf(chordTable(selected))) {
            const B binding = key(taken.chord.keyCode, taken.chord.modifiers);
            SCOPED_TRACE(taken.chord.what + " " + binding.logDescription());
            const auto validation = binding.validate({});
            ASSERT_TRUE(validation.use);
            if (platform::SystemChords::answers(static_cast<std::uint16_t>(taken.chord.keyCode),
                                                taken.chord.modifiers)) {
                EXPECT_EQ(validation.kind, V::reserved);
                continue;
            }
            EXPECT_EQ(validation.use->taker, taken.taker);
            EXPECT_EQ(validation.kind, taken.taker == Taker::menu ? V::menu : V::editing);
            EXPECT_EQ(validation.use->layoutName, "");
            if (taken.menu) {
                EXPECT_EQ(validation.use->menu, *taken.menu);
                ++menuItems;
            }
        }
        for (const auto& chord : platform::SystemChords::all()) {
            const B binding = key(chord.keyCode, chord.modifiers | fn);
            const auto validation = binding.validate({});
            EXPECT_EQ(validation.kind, V::reserved) << binding.logDescription();
            ASSERT_TRUE(validation.use);
            EXPECT_EQ(validation.use->group, platform::SystemChords::group(chord.action));
            EXPECT_EQ(validation.use->layoutName, "");
        }
        // The other layouts' chords, on the keys that type them there.
        for (const auto& other : enabled) {
            if (other.selected) {
                continue;
            }
            const bool ascii = other.source.layout->isASCIICapable();
            const auto& table =
                ascii ? *other.source.layout : *sources.currentASCIICapableKeyboardLayout().layout;
            for (const Enabled& layout : enabledLayouts) {
                if (layout.table().source != table.source()) {
                    continue;
                }
                for (const Taken& taken : chordsOf(layout.table())) {
                    const B binding = key(taken.chord.keyCode, taken.chord.modifiers);
                    SCOPED_TRACE(taken.chord.what + " " + binding.logDescription() + " on " +
                                 other.source.localizedName);
                    const auto validation = binding.validate({});
                    EXPECT_NE(validation.kind, V::valid);
                    if (binding.validate({}, {enabled.front()}).kind == V::valid) {
                        ASSERT_TRUE(validation.use);
                        EXPECT_NE(validation.use->layoutName, "") << "free on the selected layout";
                    }
                }
            }
        }
    }
    EXPECT_GT(menuItems, 4 * 30u) << "nearly every key equivalent has a key on each layout";
}

// The chords the probes found taken through another layout or missing from the tables, with what the
// recorder says of each.
TEST_F(ShortcutChordUseTest, ChordsTakenOnTheLayoutSelectedOrAnotherAreRefusedWithTheirReason) {
    using platform::StandardMenus::Menu;
    using Group = platform::SystemChords::Group;
    struct Row {
        const char* what;
        std::vector<std::string_view> selections; // the last is the selected one
        B binding;
        ShortcutChordUse use;
    };
    const ShortcutChordUse field{.taker = Taker::textField, .layoutName = {}};
    auto on = [](ShortcutChordUse use, std::string name) {
        use.layoutName = std::move(name);
        return use;
    };
    auto menu = [](Menu m) { return ShortcutChordUse{.taker = Taker::menu, .menu = m, .layoutName = {}}; };
    auto system = [](Group g) {
        return ShortcutChordUse{.taker = Taker::system, .group = g, .layoutName = {}};
    };
    using platform::InputSources;
    const Row rows[] = {
        {"Dvorak's copy, selected", {InputSources::dvorakID}, key(34, command), field},
        {"Dvorak's paste, selected", {InputSources::dvorakID}, key(47, command), field},
        {"Dvorak's copy key on U.S. is Italic", {InputSources::usID}, key(34, command), menu(Menu::format)},
        {"Dvorak's undo through U.S.", {InputSources::usID}, key(44, command), on(field, "Dvorak")},
        {"AZERTY's ⌃A, selected", {InputSources::frenchID}, key(12, control), field},
        {"AZERTY's ⌃A through U.S.", {InputSources::usID}, key(12, control), on(field, "French")},
        {"U.S.'s Quit through Dvorak, before AZERTY's Select All",
         {InputSources::dvorakID},
         key(12, command),
         on(menu(Menu::application), "U.S.")},
        {"AZERTY's Quit key through U.S. is Select All", {InputSources::usID}, key(0, command), field},
        {"U.S. copy through AZERTY is still copy", {InputSources::frenchID}, key(8, command), field},
        {"Russian reads Dvorak's keys: copy",
         {InputSources::dvorakID, InputSources::russianID},
         key(34, command),
         field},
        {"⌃L centres the selection", {InputSources::usID}, key(37, control), field},
        {"... and AZERTY's: Italic",
         {InputSources::frenchID, InputSources::russianID},
         key(34, command),
         menu(Menu::format)},
        {"⌘⇧Q logs out", {InputSources::usID}, key(12, command | shift), system(Group::lockAndLogOut)},
        {"⌘⇧Q logs out on AZERTY too, by its key",
         {InputSources::frenchID},
         key(12, command | shift),
         system(Group::lockAndLogOut)},
        {"⌃⌥⌘⇧. diagnoses",
         {InputSources::usID},
         key(47, control | option | command | shift),
         system(Group::diagnostics)},
        {"⌘⌥⇧Esc quits the frontmost app",
         {InputSources::usID},
         key(53, command | option | shift),
         system(Group::forceQuit)},
        {"⌘⇧/ searches the Help menu",
         {InputSources::usID},
         key(44, command | shift),
         system(Group::appShortcuts)},
        {"⌘? on AZERTY is the Help menu's",
         {InputSources::frenchID},
         key(46, command | shift),
         menu(Menu::help)},
        {"F14 dims the display", {InputSources::usID}, key(107, 0), system(Group::display)},
        // Beyond the probes: letters moved by a layout, keys the system holds whatever it types.
        {"AZERTY's undo, on the U.S. W", {InputSources::frenchID}, key(13, command), field},
        {"AZERTY's Close, on the U.S. Z", {InputSources::frenchID}, key(6, command), menu(Menu::file)},
        {"AZERTY's Settings, on the U.S. M",
         {InputSources::frenchID},
         key(46, command),
         menu(Menu::application)},
        {"Dvorak's cut, on the U.S. B", {InputSources::dvorakID}, key(11, command), field},
        {"Dvorak's Find through U.S., where the key is a free ⌘Y",
         {InputSources::usID},
         key(16, command),
         on(menu(Menu::edit), "Dvorak")},
        {"Russian reads U.S.'s keys: paste",
         {InputSources::usID, InputSources::russianID},
         key(9, command),
         field},
        {"Emoji & Symbols on AZERTY", {InputSources::frenchID}, key(49, control | command), menu(Menu::edit)},
        {"⌥⌘D hides the Dock on Dvorak too, though the key types E",
         {InputSources::dvorakID},
         key(2, command | option),
         system(Group::launchpadAndDock)},
        {"⌘⇧3 takes a screenshot on AZERTY, where the key types \"",
         {InputSources::frenchID},
         key(20, command | shift),
         system(Group::screenshots)},
        {"⌃⌥Space selects the next input source",
         {InputSources::russianID},
         key(49, control | option),
         system(Group::inputSources)},
        {"⌘F5 turns VoiceOver on", {InputSources::usID}, key(96, command), system(Group::accessibility)},
        {"⌃F2 moves the focus to the menu bar",
         {InputSources::dvorakID},
         key(120, control),
         system(Group::keyboard)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (std::string_view id : row.selections) {
            select(id);
        }
        const auto validation = row.binding.validate({});
        ASSERT_TRUE(validation.use) << row.binding.logDescription();
        EXPECT_EQ(*validation.use, row.use);
    }
}

// Chords nothing answers on any of the enabled layouts stand, whichever is selected, on the keys that
// type them there: Control with Option, all four modifiers on a letter, a function key alone.
TEST_F(ShortcutChordUseTest, FreeChordsAreAcceptedOnEveryLayout) {
    const std::pair<const char*, std::uint64_t> free[] = {
        {"d", control | option},         {"k", control | option | command},
        {"j", control | option | shift}, {"m", control | option | command | shift},
        {"1", control | option},         {"l", control | shift | command},
    };
    for (const Enabled& selected : enabledLayouts) {
        select(selected.id);
        for (const auto& [character, modifiers] : free) {
            const auto stroke = strokeFor(chordTable(selected), character);
            ASSERT_TRUE(stroke) << character << " on " << selected.name;
            const B binding = key(stroke->keyCode, modifiers | (stroke->shift ? shift : 0));
            EXPECT_EQ(binding.validate({}).kind, V::valid)
                << binding.logDescription() << " on " << selected.name;
        }
        EXPECT_EQ(key(105, 0).validate({}).kind, V::valid) << "F13 on " << selected.name;
        EXPECT_EQ(key(111, control | option).validate({}).kind, V::valid) << "⌃⌥F12 on " << selected.name;
    }
}

// A code past 16 bits is no key's: it does not wrap round onto ⌘A or ⌘C.
TEST_F(ShortcutChordUseTest, ACodeNoKeySendsIsTakenByNothing) {
    const auto layouts = ShortcutChordUse::enabledLayouts();
    ASSERT_TRUE(ShortcutChordUse::of(8, command, layouts));
    for (std::int64_t code : {std::int64_t{-1}, std::int64_t{0x10000}, std::int64_t{0x10008}}) {
        EXPECT_EQ(ShortcutChordUse::of(code, command, layouts), std::nullopt) << code;
    }
}

// A chord that only another enabled layout answers is free again once that layout is disabled.
TEST_F(ShortcutChordUseTest, AChordTakenOnlyThroughALayoutIsFreeOnceItIsDisabled) {
    select(platform::InputSources::usID);
    const B dvorakUndo = key(44, command);
    EXPECT_EQ(dvorakUndo.validate({}).kind, V::editing);
    ASSERT_EQ(sources.disable(platform::InputSources::dvorakID), platform::InputSources::noError);
    clock.runUntilIdle();
    EXPECT_EQ(dvorakUndo.validate({}).kind, V::valid);
}

} // namespace
