/*
 * Turns the key codes of the bound hotkeys into keyboard usages and looks them up among the usages
 * the attached keyboards report. The scan result sits in a mutex-guarded cache until
 * invalidateCache, so a keyboard plugged in later shows only after that call. The menu row and the
 * launch log share the same lookup, and a key that cannot be checked is not called missing.
 */
#include "input/KeyboardKeys.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <mutex>
#include <utility>

namespace marlet {
namespace {

// Checkable modifier key codes and their usages on the keyboard page.
const std::map<std::int64_t, std::uint32_t> usageOfKey{
    {54, 0xE7}, {55, 0xE3}, {56, 0xE1}, {58, 0xE2}, {59, 0xE0}, {60, 0xE5}, {61, 0xE6}, {62, 0xE4},
};

struct Cache {
    std::mutex lock;
    // Kept apart from usages because a scan that found nothing is a cached answer too; an empty
    // optional alone would trigger a new scan on every call.
    bool scanned = false;
    std::optional<std::set<std::uint32_t>> usages;
};

Cache& cache() {
    return platform::Platform::current().shared<Cache>();
}

// Merges the usages of all keyboards, so a key counts as present when any one of them has it. A
// failed listing, no devices and devices without usages all give none; the result is never an
// empty set.
std::optional<std::set<std::uint32_t>> scan() {
    auto devices = platform::Desktop::current().keyboards().devices();
    if (!devices || devices->empty()) {
        return std::nullopt;
    }
    std::set<std::uint32_t> usages;
    for (const auto& device : *devices) {
        usages.insert(device.usages.begin(), device.usages.end());
    }
    return usages.empty() ? std::nullopt : std::optional(std::move(usages));
}

// The dictation definition, then the command and polish ones when set: (name, key code).
std::vector<std::pair<std::string, std::int64_t>> triggerKeys() {
    std::vector<std::pair<std::string, std::int64_t>> keys;
    for (const HotkeyDef& hotkey : {dictationHotkey(), commandHotkey(), polishHotkey()}) {
        // A hotkey without a binding is left out, so it gets no verdict and no entry in the log.
        if (hotkey.binding) {
            keys.emplace_back(hotkey.displayName(), hotkey.binding->keyCode);
        }
    }
    return keys;
}

} // namespace

std::optional<std::set<std::uint32_t>> KeyboardKeys::presentUsages() {
    auto& state = cache();
    {
        std::lock_guard guard(state.lock);
        if (state.scanned) {
            return state.usages;
        }
    }
    // Scanned without holding the lock, so other callers are not blocked meanwhile. Two first
    // callers may both scan; the later one to store wins.
    auto usages = scan();
    std::lock_guard guard(state.lock);
    state.scanned = true;
    state.usages = usages;
    return usages;
}

void KeyboardKeys::invalidateCache() {
    auto& state = cache();
    std::lock_guard guard(state.lock);
    state.scanned = false;
    state.usages.reset();
}

KeyboardKeys::Verdict KeyboardKeys::verdict(std::int64_t keyCode,
                                            const std::optional<std::set<std::uint32_t>>& usages) {
    auto usage = usageOfKey.find(keyCode);
    // Key 61 maps to 0xE6: with usages {0xE0, 0xE2} it is absent, with 0xE6 among them present. A
    // key outside the table, such as 49, or a missing or empty usage set gives unknown, since
    // absence cannot be shown.
    if (usage == usageOfKey.end() || !usages || usages->empty()) {
        return Verdict::unknown;
    }
    return usages->contains(usage->second) ? Verdict::present : Verdict::absent;
}

std::vector<std::string> KeyboardKeys::missingKeys() {
    auto usages = presentUsages();
    std::vector<std::string> missing;
    for (const auto& [name, keyCode] : triggerKeys()) {
        // Unknown is not missing: with no keyboard found the list stays empty and the menu shows
        // no row.
        if (verdict(keyCode, usages) == Verdict::absent) {
            missing.push_back(name);
        }
    }
    return missing;
}

std::optional<std::string> KeyboardKeys::menuTitle() {
    auto missing = missingKeys();
    if (missing.empty()) {
        return std::nullopt;
    }
    std::string names;
    for (const auto& name : missing) {
        names += names.empty() ? name : ", " + name;
    }
    return Localization::format("menu.keyMissing",
                                "На клавиатуре нет %1$@ — назначьте другую клавишу в Настройках", {names});
}

void KeyboardKeys::checkTriggerKeysAtLaunch() {
    auto usages = presentUsages();
    std::string line = "trigger keys: ";
    bool first = true;
    for (const auto& [name, keyCode] : triggerKeys()) {
        // Each key is logged, whatever its verdict; when the scan gave none, all of them read
        // "cannot check" and the suffix below tells why.
        line += first ? "" : ", ";
        first = false;
        switch (verdict(keyCode, usages)) {
        case Verdict::present:
            line += name + ": present";
            break;
        case Verdict::absent:
            line += name + ": NOT ON THE KEYBOARD";
            break;
        case Verdict::unknown:
            line += name + ": cannot check";
            break;
        }
    }
    if (!usages) {
        line += " (HID returned no keyboard)";
    }
    Log::write(line);
}

} // namespace marlet
