#pragma once

#include "input/shortcuts/HotkeyDef.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The dictation, command and polish shortcuts: how they are read from the settings, written back,
// migrated from the older integer keys, kept from colliding, cached for the key handlers and named.
// Everything here runs on the main thread.
//
// Each shortcut has an envelope key (ShortcutStore) and a legacy integer key holding a modifier key
// code or -1 for off, still read when the envelope is missing and still mirrored.
struct HotkeyStore {
    static constexpr std::string_view dictationKey = "marlet.hotkey.v2";
    static constexpr std::string_view dictationCodeKey = "marlet.hotkeyCode";
    static constexpr std::string_view commandKey = "marlet.commandHotkey.v2";
    static constexpr std::string_view commandCodeKey = "marlet.commandHotkeyCode";
    static constexpr std::string_view commandLastEnabledKey = "marlet.commandHotkeyLastEnabled.v2";
    static constexpr std::string_view commandLastEnabledCodeKey = "marlet.commandHotkeyLastEnabledCode";
    static constexpr std::string_view polishKey = "marlet.polishHotkey.v2";
    static constexpr std::string_view polishCodeKey = "marlet.polishHotkeyCode";
    // Posted on the default center once a write below has replaced the cached definitions, so that
    // whatever names a shortcut follows it at once.
    static constexpr std::string_view changedNotification = "HotkeyStore.changed";

    // The cached definitions, each made on first use and replaced only by the writes below; a
    // change made to the settings by another route is seen at the next write or launch.
    std::optional<HotkeyDef> dictation;
    std::optional<HotkeyDef> command;
    std::optional<HotkeyDef> polish;
};

// Reading the settings. The dictation shortcut is never off; the command shortcut is off while it
// equals the dictation shortcut, the polish shortcut while it equals either. Collisions never change
// what is stored, so a hidden shortcut comes back once the other one moves. A stored binding no
// shortcut may take (a chord the system or every application uses) or a damaged one (modifier bits
// outside the relevant ones, a key code no key event carries) reads as if none were stored.
HotkeyDef dictationHotkeyBinding();
HotkeyDef commandHotkeyBinding();
HotkeyDef polishHotkeyBinding();

// The cached definitions.
HotkeyDef dictationHotkey();
HotkeyDef commandHotkey();
HotkeyDef polishHotkey();

// Writing. A refused binding changes nothing and is told only in the log.
void storeDictationHotkey(const ShortcutBinding& binding);
void setDictationHotkeyCode(std::int64_t keyCode);
void storeCommandHotkey(const ShortcutBinding& binding);
// Not validated: -1 switches off, a code that is no modifier key changes nothing.
void setCommandHotkeyCode(std::int64_t keyCode);
void clearCommandHotkey();
// Off remembers the shortcut; on takes it back, or the first free preset.
void setCommandHotkeyEnabled(bool on);
// The command shortcut remembered when it was last switched off: its envelope when a shortcut may take
// it, else its legacy code; none when neither is stored.
std::optional<ShortcutBinding> lastEnabledCommandHotkeyBinding();
// The key that switching the command shortcut on would take; none when every candidate collides.
std::optional<ShortcutBinding> commandHotkeyReenableCandidate();
void storePolishHotkey(const ShortcutBinding& binding);
void setPolishHotkeyCode(std::int64_t keyCode);
void clearPolishHotkey();

// Labels.
std::string hotkeyOffLabel();
std::string commandHotkeyLabel();
// "none" when off; for log lines.
std::string polishHotkeyLabel();

} // namespace marlet
