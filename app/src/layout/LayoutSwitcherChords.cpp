#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"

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

// The chords as last read, for the process; main thread, but for the read queue.
struct ChordCache {
    platform::DispatchQueue queue{"marlet.layout.switch-chords", platform::QualityOfService::utility};
    std::optional<std::set<LayoutSwitcher::SwitchChord>> chords;
    double readAt = LayoutSwitcherRecords::distantPast;
    bool readInFlight = false;
};

ChordCache& chordCache() {
    return platform::Platform::current().shared<ChordCache>();
}

void scheduleChordRead() {
    ChordCache& cache = chordCache();
    cache.readInFlight = true;
    cache.queue.async([] {
        std::set<LayoutSwitcher::SwitchChord> chords =
            LayoutSwitcher::switchChords(LayoutSwitcher::readSymbolicHotKeys());
        platform::DispatchQueue::main().async([chords = std::move(chords)]() mutable {
            ChordCache& cache = chordCache();
            cache.chords = std::move(chords);
            cache.readAt = now();
            cache.readInFlight = false;
        });
    });
}

// A Boolean, or a number that is not zero.
bool isTrue(const Defaults::Value& value) {
    if (std::optional<bool> flag = value.asBool()) {
        return *flag;
    }
    std::optional<double> number = value.asDouble();
    return number && *number != 0;
}

// The chord of one entry: enabled, with a key, its parameters three numbers or more.
std::optional<LayoutSwitcher::SwitchChord> entryChord(const Defaults::Dictionary& entry) {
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
    return LayoutSwitcher::SwitchChord(keycode, static_cast<std::uint64_t>(*(*numbers)[2].asInt()));
}

} // namespace

LayoutSwitcherRecords::SwitchChord::SwitchChord(std::int64_t keycode, std::uint64_t flags)
    : keycode(keycode), mods(flags & LayoutRules::chordModifierMask) {}

LayoutSwitcher::SymbolicHotKeysRead LayoutSwitcher::readSymbolicHotKeys() {
    auto domain = Defaults::foreign(hotKeysDomain);
    auto stored = domain ? domain->persistentDomain(hotKeysDomain) : std::unexpected(domain.error());
    if (stored) {
        auto table = stored->find(hotKeysKey);
        if (table != stored->end() && table->second.asDictionary()) {
            return {SymbolicHotKeysRead::Kind::value, *table->second.asDictionary()};
        }
    }
    // The defaults hold only where the system never wrote its preferences; a file that gave no
    // table, however empty, is no table to go by.
    std::error_code error;
    const bool written =
        std::filesystem::exists(platform::Files::home() / "Library" / "Preferences" / hotKeysFile, error);
    return {written || error ? SymbolicHotKeysRead::Kind::failed : SymbolicHotKeysRead::Kind::absent, {}};
}

std::set<LayoutSwitcher::SwitchChord> LayoutSwitcher::switchChords(const SymbolicHotKeysRead& read) {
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

void LayoutSwitcher::prefetchSwitchChords() {
    if (!chordCache().readInFlight) {
        scheduleChordRead();
    }
}

bool LayoutSwitcher::isSwitchChord(std::int64_t keyCode, std::uint64_t flags) {
    ChordCache& cache = chordCache();
    const SwitchChord chord(keyCode, flags);
    if (cache.chords && now() - cache.readAt <= chordCacheFreshness) {
        return cache.chords->contains(chord);
    }
    if (!cache.readInFlight) {
        scheduleChordRead();
    }
    return cache.chords && cache.chords->contains(chord);
}

} // namespace marlet
