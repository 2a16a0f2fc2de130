/*
 * Finds the key chords that switch the keyboard input source and carries out such a switch.
 * current starts from built-in defaults and lets the stored shortcut table override or remove each
 * one, pairing every chord with a step. take applies a step by moving through the selectable
 * keyboard layouts as a ring.
 */
#include "platform/desktop/InputSourceChords.hpp"

#include "platform/desktop/Event.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace marlet::platform::InputSourceChords {
namespace {

constexpr std::string_view hotKeysDomain = "com.apple.symbolichotkeys";
// Stored modifiers are cut down to these four; a chord left with none of them is dropped in
// current.
constexpr std::uint64_t switchChordModifiers =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

// The id is the entry's key in the stored table; the key code and modifiers are the default used
// when that table has no such entry.
struct HotKey {
    std::string_view id;
    Step step;
    std::int64_t keyCode;
    std::uint64_t modifiers;
};
constexpr std::array<HotKey, 2> systemHotKeys{{
    {"60", Step::previous, 49, EventFlags::control},
    {"61", Step::next, 49, EventFlags::control | EventFlags::option},
}};

// The key code and modifiers of one stored entry; none when it is off or holds no key.
std::optional<std::pair<std::int64_t, std::uint64_t>> storedChord(const Defaults::Dictionary& entry) {
    // The switch may be stored as a boolean or as a number, so true and 1 both count as on; a
    // missing value counts as off.
    auto enabled = entry.find("enabled");
    auto value = entry.find("value");
    const bool on = enabled != entry.end() &&
                    (enabled->second.asBool().value_or(false) || enabled->second.asInt().value_or(0) != 0);
    if (!on || value == entry.end() || !value->second.asDictionary()) {
        return std::nullopt;
    }
    auto parameters = value->second.asDictionary()->find("parameters");
    if (parameters == value->second.asDictionary()->end() || !parameters->second.asArray()) {
        return std::nullopt;
    }
    const Defaults::Array& numbers = *parameters->second.asArray();
    // The key code is at index 1 and the modifiers at index 2; index 0 is not read, but it must be
    // there for the others to keep their places.
    if (numbers.size() < 3 || !numbers[1].asInt() || !numbers[2].asInt()) {
        return std::nullopt;
    }
    return std::pair(*numbers[1].asInt(),
                     static_cast<std::uint64_t>(*numbers[2].asInt()) & switchChordModifiers);
}

} // namespace

std::vector<Chord> current() {
    std::vector<Chord> chords;
    auto domain = Defaults::foreign(hotKeysDomain);
    // A failure to open or read the domain ends up as an empty entries pointer, and the defaults
    // apply.
    auto stored = domain ? domain->persistentDomain(hotKeysDomain) : std::unexpected(domain.error());
    const Defaults::Dictionary* entries = nullptr;
    if (stored) {
        auto table = stored->find("AppleSymbolicHotKeys");
        entries = table == stored->end() ? nullptr : table->second.asDictionary();
    }
    for (const HotKey& hotKey : systemHotKeys) {
        // An entry that is missing, or no table, leaves the system's default.
        std::optional<std::pair<std::int64_t, std::uint64_t>> chord =
            std::pair(hotKey.keyCode, hotKey.modifiers);
        auto entry = entries ? entries->find(hotKey.id) : Defaults::Dictionary::const_iterator{};
        // A stored dictionary replaces the default even when storedChord yields nothing, so a
        // shortcut that was turned off does not come back as its default.
        if (entries && entry != entries->end() && entry->second.asDictionary()) {
            chord = storedChord(*entry->second.asDictionary());
        }
        // The key code is tested at full width, before the cast narrows it to 16 bits.
        if (chord && chord->second != 0 && layouts::sendsKeyCode(chord->first)) {
            chords.push_back({static_cast<std::uint16_t>(chord->first), chord->second, hotKey.step});
        }
    }
    return chords;
}

void take(InputSources& sources, Step step) {
    std::vector<InputSource> enabled = sources.list(false);
    std::erase_if(enabled, [](const InputSource& source) {
        return source.type != InputSourceType::keyboardLayout || !source.selectCapable;
    });
    if (enabled.empty()) {
        return;
    }
    const std::string current = sources.currentKeyboardSource().id;
    auto at = std::ranges::find_if(enabled, [&](const InputSource& source) { return source.id == current; });
    // When the current source is not in the filtered list, as with an input method, counting
    // starts at index 0: next goes to the second layout and previous to the last.
    const std::size_t here = at == enabled.end() ? 0 : static_cast<std::size_t>(at - enabled.begin());
    const std::size_t count = enabled.size();
    // Adding count before subtracting keeps the unsigned index from wrapping below zero. With
    // three layouts, previous from 0 gives (0 + 3 - 1) % 3 = 2, and next from 2 gives 0.
    const std::size_t there = step == Step::next ? (here + 1) % count : (here + count - 1) % count;
    (void)sources.select(enabled[there].id);
}

} // namespace marlet::platform::InputSourceChords
