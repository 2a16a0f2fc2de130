/*
 * Finds who already answers a chord, so that a shortcut on it can be refused with a reason. The
 * system is asked once by key code, then each layout in the given order is asked for a text field
 * command and after that for a menu item. The first answer wins and the rest are not asked.
 * Nothing is kept between calls.
 */
#include "input/shortcuts/ShortcutChordUse.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/TextKeyCommand.hpp"

namespace marlet {
namespace {

// Fn is left out, so a chord held with Fn is judged like the same chord without it.
constexpr std::uint64_t chordModifiers = platform::EventFlags::shift | platform::EventFlags::control |
                                         platform::EventFlags::option | platform::EventFlags::command;

std::optional<ShortcutChordUse> systemUse(std::uint16_t keyCode, std::uint64_t modifiers) {
    using platform::SystemChords::Group;
    // Control-Space, the previous input source by default, stays refused when the person's
    // preferences free it: it is the chord every other Mac switches layouts with.
    if (keyCode == platform::KeyCode::space && modifiers == platform::EventFlags::control) {
        // The match is exact: Control-Shift-Space is not caught here and goes on to the system's
        // own table.
        return ShortcutChordUse{
            .taker = ShortcutChordUse::Taker::system, .group = Group::inputSources, .layoutName = {}};
    }
    // The key code and the modifiers are enough for this question; no layout is passed.
    if (const auto action = platform::SystemChords::answer(keyCode, modifiers)) {
        return ShortcutChordUse{.taker = ShortcutChordUse::Taker::system,
                                .group = platform::SystemChords::group(*action),
                                .layoutName = {}};
    }
    return std::nullopt;
}

std::optional<ShortcutChordUse> applicationUse(std::uint16_t keyCode, std::uint64_t modifiers,
                                               const platform::ChordLayout& layout) {
    const std::string name = layout.selected ? std::string() : layout.source.localizedName;
    // Asked before the menus, so a chord that both would answer is reported as the text field's.
    if (platform::TextKeyCommand::bound(keyCode, modifiers, layout.keys) !=
        platform::TextKeyCommand::Action::none) {
        return ShortcutChordUse{.taker = ShortcutChordUse::Taker::textField, .layoutName = name};
    }
    // The result keeps the menu the item belongs to, not the item itself.
    if (const auto* item = platform::StandardMenus::answer(keyCode, modifiers, layout.keys)) {
        return ShortcutChordUse{
            .taker = ShortcutChordUse::Taker::menu, .menu = item->menu, .layoutName = name};
    }
    return std::nullopt;
}

} // namespace

std::optional<ShortcutChordUse> ShortcutChordUse::of(std::int64_t keyCode, std::uint64_t modifiers,
                                                     const std::vector<platform::ChordLayout>& layouts) {
    // No key sends a code past 16 bits: no chord wraps round onto one that does.
    if (keyCode < 0 || keyCode > 0xFFFF) {
        // Without this check the cast below would turn 65585, which is 65536 + 49, into 49, and a
        // damaged stored code would be judged as a real key.
        return std::nullopt;
    }
    const auto code = static_cast<std::uint16_t>(keyCode);
    const std::uint64_t held = modifiers & chordModifiers;
    // Outside the loop because the answer is the same on every layout; it also holds when
    // `layouts` is empty.
    if (auto use = systemUse(code, held)) {
        return use;
    }
    // With the selected layout first, a chord taken on several layouts is reported for the
    // selected one, with an empty name.
    for (const platform::ChordLayout& layout : layouts) {
        if (auto use = applicationUse(code, held, layout)) {
            return use;
        }
    }
    return std::nullopt;
}

// Asks the desktop's current input sources at the time of the call; the caller passes the result
// to `of`.
std::vector<platform::ChordLayout> ShortcutChordUse::enabledLayouts() {
    return platform::ChordKeys::enabled(platform::Desktop::current().inputSources());
}

} // namespace marlet
