#include "layout/LayoutSwitchChords.hpp"

#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "platform/foundation/Files.hpp"

#include <algorithm>
#include <filesystem>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Defaults;

constexpr std::string_view hotKeysDomain = "com.apple.symbolichotkeys";
constexpr std::string_view hotKeysKey = "AppleSymbolicHotKeys";
// The file the system keeps that domain in, under the person's preferences.
constexpr std::string_view hotKeysFile = "com.apple.symbolichotkeys.json";
constexpr double chordCacheFreshness = 60;
constexpr std::int64_t noKey = 65535;

// The system's shortcuts of the previous and next input source, and their defaults: Control+Space
// and Control+Option+Space.
struct ChordDefault {
    std::string_view id;
    std::int64_t keycode;
    std::uint64_t mods;
};
constexpr ChordDefault chordDefaults[] = {{"60", 49, 0x40000}, {"61", 49, 0xC0000}};

// A Boolean, or a number that is not zero.
bool isTrue(const Defaults::Value& value) {
    if (std::optional<bool> flag = value.asBool()) {
        return *flag;
    }
    std::optional<double> number = value.asDouble();
    return number && *number != 0;
}

// The chord of one entry: enabled, with a key, its parameters three numbers or more.
std::optional<LayoutSwitchChords::SwitchChord> entryChord(const Defaults::Dictionary& entry) {
    auto enabled = entry.find("enabled");
    auto value = entry.find("value");
    if (enabled == entry.end() || !isTrue(enabled->second) || value == entry.end() ||
        !value->second.asDictionary()) {
        return std::nullopt;
    }
    const Defaults::Dictionary& description = *value->second.asDictionary();
    auto parameters = description.find("parameters");
    const Defaults::Array* numbers = parameters == description.end() ? nullptr : parameters->second.asArray();
    if (numbers == nullptr || numbers->size() < 3 ||
        std::ranges::any_of(*numbers, [](const Defaults::Value& n) { return !n.asInt(); })) {
        return std::nullopt;
    }
    const std::int64_t keycode = *(*numbers)[1].asInt();
    if (keycode == noKey) {
        return std::nullopt;
    }
    return LayoutSwitchChords::SwitchChord(keycode, static_cast<std::uint64_t>(*(*numbers)[2].asInt()));
}

} // namespace

LayoutSwitcherRecords::SwitchChord::SwitchChord(std::int64_t keycode, std::uint64_t flags)
    : keycode(keycode), mods(flags & LayoutRules::chordModifierMask) {}

LayoutSwitchChords::SymbolicHotKeysRead LayoutSwitchChords::readSymbolicHotKeys() {
    // The system's domain, read by key as another application's: its file is read again when it
    // changed, and never copied, watched or written.
    auto domain = Defaults::foreign(hotKeysDomain);
    if (auto table = domain ? domain->dictionary(hotKeysKey) : std::nullopt) {
        return {SymbolicHotKeysRead::Kind::value, std::move(*table)};
    }
    // The defaults hold only where the system never wrote its preferences; a file that gave no
    // table, however empty, is no table to go by.
    std::error_code error;
    const bool written =
        std::filesystem::exists(platform::Files::home() / "Library" / "Preferences" / hotKeysFile, error);
    return {written || error ? SymbolicHotKeysRead::Kind::failed : SymbolicHotKeysRead::Kind::absent, {}};
}

std::set<LayoutSwitchChords::SwitchChord> LayoutSwitchChords::switchChords(const SymbolicHotKeysRead& read) {
    std::set<SwitchChord> chords;
    if (read.kind == SymbolicHotKeysRead::Kind::failed) {
        return chords;
    }
    for (const ChordDefault& fallback : chordDefaults) {
        auto entry = read.table.find(fallback.id);
        if (entry == read.table.end() || !entry->second.asDictionary()) {
            chords.emplace(fallback.keycode, fallback.mods);
        } else if (std::optional<SwitchChord> chord = entryChord(*entry->second.asDictionary())) {
            chords.insert(*chord);
        }
    }
    return chords;
}

void LayoutSwitchChords::scheduleRead() {
    readInFlight_ = true;
    queue_.async([alive = std::weak_ptr<const int>(lifetime_), this] {
        std::set<SwitchChord> chords = switchChords(readSymbolicHotKeys());
        platform::DispatchQueue::main().async([alive, this, chords = std::move(chords)]() mutable {
            if (alive.expired()) {
                return;
            }
            chords_ = std::move(chords);
            readAt_ = now();
            readInFlight_ = false;
        });
    });
}

void LayoutSwitchChords::prefetch() {
    if (!readInFlight_) {
        scheduleRead();
    }
}

bool LayoutSwitchChords::isSwitchChord(std::int64_t keyCode, std::uint64_t flags) {
    const SwitchChord chord(keyCode, flags);
    if (chords_ && now() - readAt_ <= chordCacheFreshness) {
        return chords_->contains(chord);
    }
    if (!readInFlight_) {
        scheduleRead();
    }
    return chords_ && chords_->contains(chord);
}

} // namespace marlet
