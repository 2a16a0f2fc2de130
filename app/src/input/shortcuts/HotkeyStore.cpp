#include "input/shortcuts/HotkeyStore.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "input/shortcuts/ShortcutStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Platform.hpp"

#include <vector>

namespace marlet {

namespace {

using platform::Defaults;
using Binding = std::optional<ShortcutBinding>;

// Never taken from a stored code: the code's default stands in for it.
constexpr std::int64_t rightControlKeyCode = 62;

HotkeyStore& hotkeyStore() {
    return platform::Platform::current().shared<HotkeyStore>();
}

Defaults& defaults() {
    return Defaults::standard();
}

// A legacy integer key: the default code when absent or not an integer; -1 is off where off is
// allowed; right Control (62) and codes that are no modifier key give the default.
Binding readLegacyHotkeyCode(std::string_view key, std::int64_t defaultCode, bool offAllowed) {
    std::int64_t code = defaults().integer(key).value_or(defaultCode);
    if (offAllowed && code == hotkeyOffCode) {
        return std::nullopt;
    }
    if (code == rightControlKeyCode) {
        code = defaultCode;
    }
    if (auto binding = ShortcutBinding::modifierOnly(code)) {
        return binding;
    }
    return ShortcutBinding::modifierOnly(defaultCode);
}

constexpr std::string_view dictationRefusal = "shortcut refused: unsafe dictation binding ";
constexpr std::string_view commandRefusal = "shortcut refused: unavailable command binding ";
constexpr std::string_view polishRefusal = "shortcut refused: unavailable correction binding ";

// A binding about to be stored is judged as the recorder judges it, on every enabled layout.
bool isValidToStore(const ShortcutBinding& binding, const std::vector<ShortcutConflict>& others) {
    return binding.isWellFormed() && binding.validate(others).kind == ShortcutBindingValidation::Kind::valid;
}

// A stored binding is judged as a recorded one, which is never damaged: a damaged one would stand as
// a key no press can match. What fields and menus answer is asked of the layout selected now alone: a
// layout the person enabled after they chose the shortcut does not take it away.
bool isValid(const ShortcutBinding& binding, const std::vector<ShortcutConflict>& others) {
    auto layouts = ShortcutChordUse::enabledLayouts();
    layouts.erase(layouts.begin() + 1, layouts.end());
    return binding.isWellFormed() &&
           binding.validate(others, layouts).kind == ShortcutBindingValidation::Kind::valid;
}

// A stored binding of a shape no shortcut may take (a chord the system or every application uses,
// modifier bits no key event is matched on, a key code no key sends), as an older build or
// an edited settings file may hold it.
Binding refusedStoredBinding(std::string_view key) {
    auto read = ShortcutStore::read(key, defaults());
    if (read.kind == ShortcutStoreRead::Kind::stored && read.binding && !isValid(*read.binding, {})) {
        return read.binding;
    }
    return std::nullopt;
}

// The envelope, else the legacy integer key, which also stands in for a refused stored binding.
Binding readHotkey(std::string_view key, std::string_view codeKey, std::int64_t defaultCode,
                   bool offAllowed) {
    auto read = ShortcutStore::read(key, defaults());
    if (read.kind == ShortcutStoreRead::Kind::stored && (!read.binding || isValid(*read.binding, {}))) {
        return read.binding;
    }
    return readLegacyHotkeyCode(codeKey, defaultCode, offAllowed);
}

// The cached definition, made on first use, that is at launch: a stored binding it does not take is
// told in the log then.
HotkeyDef cachedHotkey(std::optional<HotkeyDef>& cached, HotkeyDef (*read)(), std::string_view key,
                       std::string_view refusal) {
    if (!cached) {
        if (const Binding refused = refusedStoredBinding(key)) {
            Log::write(std::string(refusal) + refused->logDescription());
        }
        cached = read();
    }
    return *cached;
}

// The common write: the envelope, mirrored into the legacy key (-1 for off, the code of a lone
// modifier; a key binding leaves the legacy key as it was).
void storeHotkeyBinding(const Binding& binding, std::string_view key, std::string_view codeKey) {
    ShortcutStore::write(binding, key, defaults());
    if (!binding) {
        (void)defaults().set(codeKey, hotkeyOffCode);
    } else if (binding->isModifierOnly()) {
        (void)defaults().set(codeKey, binding->keyCode);
    }
}

void refreshDictation() {
    hotkeyStore().dictation = dictationHotkeyBinding();
    Log::write("dictation shortcut -> " + hotkeyStore().dictation->displayName());
}

void refreshCommand() {
    hotkeyStore().command = commandHotkeyBinding();
    const HotkeyDef& command = *hotkeyStore().command;
    Log::write("command shortcut -> " + (command.binding ? command.displayName() : "off"));
}

void refreshPolish() {
    hotkeyStore().polish = polishHotkeyBinding();
    const HotkeyDef& polish = *hotkeyStore().polish;
    Log::write("correction shortcut: " + (polish.binding ? polish.displayName() : "off or unavailable"));
}

void refreshCommandAndPolish() {
    refreshCommand();
    refreshPolish();
}

void refreshAndTell(void (*refresh)()) {
    refresh();
    platform::NotificationCenter::defaultCenter().post(HotkeyStore::changedNotification);
}

// The legacy-code setters, not validated: right Control gives the default, -1 switches off, a code
// that is no modifier key changes nothing.
void setHotkeyCode(std::int64_t keyCode, std::int64_t defaultCode, std::string_view key,
                   std::string_view codeKey, void (*refresh)()) {
    if (keyCode == rightControlKeyCode) {
        keyCode = defaultCode;
    }
    Binding binding;
    if (keyCode != hotkeyOffCode) {
        binding = ShortcutBinding::modifierOnly(keyCode);
        if (!binding) {
            return;
        }
    }
    storeHotkeyBinding(binding, key, codeKey);
    refreshAndTell(refresh);
}

// A recorded binding: judged against the other shortcuts first; a refusal is only logged.
void storeValidated(const ShortcutBinding& binding, const std::vector<ShortcutConflict>& others,
                    std::string_view refusal, std::string_view key, std::string_view codeKey,
                    void (*refresh)()) {
    if (!isValidToStore(binding, others)) {
        Log::write(std::string(refusal) + binding.logDescription());
        return;
    }
    storeHotkeyBinding(binding, key, codeKey);
    refreshAndTell(refresh);
}

void refreshAll() {
    refreshDictation();
    refreshCommandAndPolish();
}

std::vector<ShortcutConflict> dictationConflict() {
    return {{*dictationHotkeyBinding().binding, "dictation"}};
}

// The dictation shortcut, then another shortcut when it is on.
std::vector<ShortcutConflict> dictationConflictAnd(const HotkeyDef& other, std::string name) {
    auto conflicts = dictationConflict();
    if (other.binding) {
        conflicts.push_back({*other.binding, std::move(name)});
    }
    return conflicts;
}

} // namespace

HotkeyDef dictationHotkeyBinding() {
    auto binding =
        readHotkey(HotkeyStore::dictationKey, HotkeyStore::dictationCodeKey, defaultDictationKeyCode, false);
    return {binding ? binding : ShortcutBinding::modifierOnly(defaultDictationKeyCode), std::nullopt};
}

HotkeyDef commandHotkeyBinding() {
    auto binding =
        readHotkey(HotkeyStore::commandKey, HotkeyStore::commandCodeKey, defaultCommandKeyCode, true);
    if (binding == dictationHotkeyBinding().binding) {
        binding.reset();
    }
    return {binding, std::nullopt};
}

HotkeyDef polishHotkeyBinding() {
    auto binding = readHotkey(HotkeyStore::polishKey, HotkeyStore::polishCodeKey, defaultPolishKeyCode, true);
    if (binding &&
        (binding == dictationHotkeyBinding().binding || binding == commandHotkeyBinding().binding)) {
        binding.reset();
    }
    return {binding, std::nullopt};
}

HotkeyDef dictationHotkey() {
    return cachedHotkey(hotkeyStore().dictation, dictationHotkeyBinding, HotkeyStore::dictationKey,
                        dictationRefusal);
}

HotkeyDef commandHotkey() {
    return cachedHotkey(hotkeyStore().command, commandHotkeyBinding, HotkeyStore::commandKey, commandRefusal);
}

HotkeyDef polishHotkey() {
    return cachedHotkey(hotkeyStore().polish, polishHotkeyBinding, HotkeyStore::polishKey, polishRefusal);
}

void storeDictationHotkey(const ShortcutBinding& binding) {
    storeValidated(binding, {}, dictationRefusal, HotkeyStore::dictationKey, HotkeyStore::dictationCodeKey,
                   refreshAll);
}

void setDictationHotkeyCode(std::int64_t keyCode) {
    if (keyCode == rightControlKeyCode) {
        keyCode = defaultDictationKeyCode;
    }
    auto binding = ShortcutBinding::modifierOnly(keyCode);
    storeDictationHotkey(binding ? *binding : *ShortcutBinding::modifierOnly(defaultDictationKeyCode));
}

void storeCommandHotkey(const ShortcutBinding& binding) {
    storeValidated(binding, dictationConflict(), commandRefusal, HotkeyStore::commandKey,
                   HotkeyStore::commandCodeKey, refreshCommandAndPolish);
}

void setCommandHotkeyCode(std::int64_t keyCode) {
    setHotkeyCode(keyCode, defaultCommandKeyCode, HotkeyStore::commandKey, HotkeyStore::commandCodeKey,
                  refreshCommandAndPolish);
}

void clearCommandHotkey() {
    setCommandHotkeyCode(hotkeyOffCode);
}

std::optional<ShortcutBinding> lastEnabledCommandHotkeyBinding() {
    auto remembered = ShortcutStore::read(HotkeyStore::commandLastEnabledKey, defaults()).binding;
    if (remembered && isValid(*remembered, {})) {
        return remembered;
    }
    if (auto code = defaults().integer(HotkeyStore::commandLastEnabledCodeKey)) {
        return ShortcutBinding::modifierOnly(*code);
    }
    return std::nullopt;
}

std::optional<ShortcutBinding> commandHotkeyReenableCandidate() {
    auto remembered = lastEnabledCommandHotkeyBinding();
    if (!remembered && !defaults().integer(HotkeyStore::commandLastEnabledCodeKey)) {
        remembered = ShortcutBinding::modifierOnly(defaultCommandKeyCode);
    }
    std::vector<ShortcutBinding> candidates;
    if (remembered) {
        candidates.push_back(*remembered);
    }
    for (const auto& preset : HotkeyDef::presets()) {
        candidates.push_back(*preset.binding);
    }
    const auto others = dictationConflictAnd(polishHotkeyBinding(), "correction");
    for (const auto& candidate : candidates) {
        if (isValid(candidate, others)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void setCommandHotkeyEnabled(bool on) {
    if (on) {
        if (auto candidate = commandHotkeyReenableCandidate()) {
            storeCommandHotkey(*candidate);
        }
        return;
    }
    if (auto current = commandHotkeyBinding().binding) {
        (void)defaults().set(HotkeyStore::commandLastEnabledCodeKey, current->keyCode);
        ShortcutStore::write(current, HotkeyStore::commandLastEnabledKey, defaults());
    }
    clearCommandHotkey();
}

void storePolishHotkey(const ShortcutBinding& binding) {
    storeValidated(binding, dictationConflictAnd(commandHotkeyBinding(), "commands"), polishRefusal,
                   HotkeyStore::polishKey, HotkeyStore::polishCodeKey, refreshPolish);
}

void setPolishHotkeyCode(std::int64_t keyCode) {
    setHotkeyCode(keyCode, defaultPolishKeyCode, HotkeyStore::polishKey, HotkeyStore::polishCodeKey,
                  refreshPolish);
}

void clearPolishHotkey() {
    setPolishHotkeyCode(hotkeyOffCode);
}

std::string hotkeyOffLabel() {
    return Localization::string("menu.hotkey.off", "выключено");
}

std::string commandHotkeyLabel() {
    const HotkeyDef command = commandHotkey();
    return command.binding ? command.displayName() : hotkeyOffLabel();
}

std::string polishHotkeyLabel() {
    const HotkeyDef polish = polishHotkey();
    return polish.binding ? polish.displayName() : "none";
}

} // namespace marlet
