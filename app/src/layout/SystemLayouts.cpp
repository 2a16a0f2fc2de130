/*
 * Turns the system's installed keyboard sources into typed text and key maps. Each translating
 * function starts its own dead-key state at zero, so no key press influences a later call. A key
 * map is built by looking a source up by ID, running the key table through `output` at the base
 * and Shift levels and keeping the one-character results; `keyMap` puts a shared cache behind a
 * mutex in front of that read. Display names come from a table of English names that is searched
 * in normalized form.
 */
#include "layout/SystemLayouts.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyLayout.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <mutex>
#include <set>

namespace marlet::SystemLayouts {
namespace {

// The space bar's code in the key table; pressing it after a dead key brings out the text that the
// dead key held back.
constexpr std::uint16_t spaceKeyCode = 49;

// The key-map cache: each ID is read once; a failed read is remembered as none.
struct KeyMapCache {
    std::mutex mutex;
    // IDs whose read has finished, whatever its result. An ID found here but not in `maps` is a
    // remembered failure, so the two must change together under `mutex`.
    std::set<std::string, std::less<>> read;
    std::map<std::string, std::shared_ptr<const KLayout>, std::less<>> maps;
};

// "Russian – PC" and "russianpc" alike: lower case, letters and digits only.
std::string normalizedName(std::string_view name) {
    std::string out;
    for (char32_t c : platform::Text::codePoints(platform::Text::lowercased(name))) {
        if (platform::Text::isLetter(c) || platform::Text::isNumber(c)) {
            out += platform::Text::fromCodePoint(c);
        }
    }
    return out;
}

// Built on the first call by a static initializer, which runs once even when threads race for it,
// and only read afterwards. Keys are normalized while names stay as given; of two keys that
// normalize alike, the one visited later wins.
const std::map<std::string, std::string, std::less<>>& normalizedEnglishNames() {
    static const std::map<std::string, std::string, std::less<>> names = [] {
        std::map<std::string, std::string, std::less<>> out;
        for (const auto& [key, name] : platform::InputSources::englishLayoutNames()) {
            out.insert_or_assign(normalizedName(key), name);
        }
        return out;
    }();
    return names;
}

// The last non-empty part between dots: "a.b" and "a.b." both give "b", while "" and ".." give
// none.
std::optional<std::string> lastComponent(std::string_view id) {
    std::optional<std::string> last;
    std::size_t start = 0;
    // After a trailing dot `start` equals the size; `substr` accepts that position and gives an
    // empty part, which is skipped.
    while (start <= id.size()) {
        std::size_t dot = id.find('.', start);
        std::string_view part =
            id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!part.empty()) {
            last = std::string(part);
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return last;
}

std::optional<std::string> text(std::string out) {
    return out.empty() ? std::nullopt : std::optional(std::move(out));
}

// Keeps a level's text when it is exactly one character.
void keep(KLayout::Level& level, std::string_view label, const std::optional<std::string>& out) {
    // Counts graphemes rather than code points, so a letter with a combining mark still fits,
    // while a key that types two characters is left out of the level.
    if (out && platform::Text::graphemeCount(*out) == 1) {
        level.emplace(label, *out);
    }
}

} // namespace

std::string_view rawValue(Level level) {
    switch (level) {
    case Level::base:
        return "base";
    case Level::shift:
        return "shift";
    case Level::option:
        return "option";
    case Level::optionShift:
        return "optionShift";
    }
    return "";
}

// Reverses `rawValue` by trying each level. The match is exact: "shift" is found, "Shift" gives
// none.
std::optional<Level> level(std::string_view raw) {
    for (Level candidate : allLevels) {
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::uint32_t modifierState(Level level) {
    switch (level) {
    case Level::base:
        return 0;
    case Level::shift:
        return platform::KeyLayout::shiftState;
    case Level::option:
        return platform::KeyLayout::optionState;
    case Level::optionShift:
        // The two states are bits of one mask: 8 | 2 gives 10.
        return platform::KeyLayout::optionState | platform::KeyLayout::shiftState;
    }
    return 0;
}

std::optional<platform::InputSource> inputSource(std::string_view id) {
    return platform::Desktop::current().inputSources().source(id);
}

bool isKeyboardLayout(const platform::InputSource& source) {
    // The null test is what allows `readKeyMap` to dereference the layout after this check.
    return source.type == platform::InputSourceType::keyboardLayout && source.layout != nullptr;
}

LayoutData keyLayoutData(std::string_view id) {
    std::optional<platform::InputSource> source = inputSource(id);
    // Null stands for two cases here: an unknown ID, and a source that carries no layout data.
    return source ? source->layout : nullptr;
}

std::string displayName(std::string_view id) {
    std::optional<std::string> last = lastComponent(id);
    if (!last) {
        return std::string(id);
    }
    const auto& names = normalizedEnglishNames();
    auto it = names.find(normalizedName(*last));
    // A miss returns the whole ID, not just its last component.
    return it == names.end() ? std::string(id) : it->second;
}

// A dead key gives empty text and only sets the local state, which is dropped on return; the
// caller sees none.
std::optional<std::string> translate(std::uint16_t keyCode, Level level, const platform::KeyLayout& data) {
    std::uint32_t deadKeyState = 0;
    return text(data.translate(keyCode, modifierState(level), deadKeyState));
}

// Both presses share one state: the first leaves the dead key waiting in it, the second, an
// unmodified space, resolves it. A state still zero after the first press means the key is not
// dead.
std::optional<std::string> deadKeySpacing(std::uint16_t keyCode, bool shift,
                                          const platform::KeyLayout& data) {
    std::uint32_t deadKeyState = 0;
    data.translate(keyCode, shift ? platform::KeyLayout::shiftState : 0, deadKeyState);
    if (deadKeyState == 0) {
        return std::nullopt;
    }
    return text(data.translate(spaceKeyCode, 0, deadKeyState));
}

std::optional<std::string> output(std::uint16_t keyCode, Level level, const platform::KeyLayout& data) {
    if (auto out = translate(keyCode, level, data)) {
        return out;
    }
    // The Option levels get no fallback, because `deadKeySpacing` can only express the press with
    // or without Shift.
    if (level == Level::base || level == Level::shift) {
        return deadKeySpacing(keyCode, level == Level::shift, data);
    }
    return std::nullopt;
}

bool isDeadKey(std::uint16_t keyCode, bool shift, const platform::KeyLayout& data) {
    std::uint32_t deadKeyState = 0;
    std::string out = data.translate(keyCode, shift ? platform::KeyLayout::shiftState : 0, deadKeyState);
    // Both tests are needed: a key that types nothing also gives empty text, and only a nonzero
    // state shows that a press is waiting for the next key.
    return out.empty() && deadKeyState != 0;
}

std::optional<std::string> compose(std::uint16_t deadKeyCode, bool deadShift, std::uint16_t keyCode,
                                   bool shift, const platform::KeyLayout& data) {
    std::uint32_t deadKeyState = 0;
    std::string first =
        data.translate(deadKeyCode, deadShift ? platform::KeyLayout::shiftState : 0, deadKeyState);
    // Without this check an ordinary first key would be ignored and the second key's plain text
    // returned as if it were a composition.
    if (!first.empty() || deadKeyState == 0) {
        return std::nullopt;
    }
    return text(data.translate(keyCode, shift ? platform::KeyLayout::shiftState : 0, deadKeyState));
}

std::optional<KLayout> readKeyMap(std::string_view id, std::string_view language) {
    std::optional<platform::InputSource> source = inputSource(id);
    if (!source || !isKeyboardLayout(*source)) {
        return std::nullopt;
    }
    // The reference stays valid through the loop because `source` holds a shared pointer to the
    // layout.
    const platform::KeyLayout& data = *source->layout;
    KLayout::Level base;
    KLayout::Level shift;
    for (const KeyPosition& key : keys) {
        keep(base, key.label, output(key.keyCode, Level::base, data));
        keep(shift, key.label, output(key.keyCode, Level::shift, data));
    }
    // Only the base level is required; a layout that gives nothing usable with Shift still yields
    // a map.
    if (base.empty()) {
        return std::nullopt;
    }
    return KLayout::make(std::string(language), displayName(id), std::move(base), std::move(shift));
}

std::shared_ptr<const KLayout> keyMap(std::string_view id, std::string_view language) {
    auto& cache = platform::Platform::current().shared<KeyMapCache>();
    {
        std::lock_guard lock(cache.mutex);
        if (cache.read.contains(id)) {
            auto it = cache.maps.find(id);
            return it == cache.maps.end() ? nullptr : it->second;
        }
    }
    // The system is read with the mutex released, so a slow read does not hold up lookups of other
    // IDs. Two threads that miss the same ID may both read it; the one that finishes last sets the
    // cached result.
    std::optional<KLayout> read = readKeyMap(id, language);
    std::shared_ptr<const KLayout> map = read ? std::make_shared<const KLayout>(std::move(*read)) : nullptr;
    std::lock_guard lock(cache.mutex);
    cache.read.emplace(id);
    if (map) {
        cache.maps.insert_or_assign(std::string(id), map);
    } else {
        // Removes a map that a concurrent read may have stored, so that the cache agrees with this
        // later failure.
        cache.maps.erase(std::string(id));
    }
    return map;
}

} // namespace marlet::SystemLayouts
