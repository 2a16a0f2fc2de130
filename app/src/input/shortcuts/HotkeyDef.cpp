/*
 * Builds definitions for lone modifier keys and turns a definition into text, where a fixed name
 * wins over anything derived from the binding. The presets live in one object shared through the
 * running platform, so their localized names keep the language they were first looked up in.
 */
#include "input/shortcuts/HotkeyDef.hpp"

#include "common/Localization.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

namespace {

// Made on first use within the running platform.
struct HotkeyPresets {
    // The order is a preference: switching the command shortcut back on tries these from the top
    // after the remembered one. That code dereferences each binding, so an entry without one must
    // not be added.
    std::vector<HotkeyDef> list{
        HotkeyDef::make(54, ShortcutBinding::commandFlag,
                        Localization::string("onboard.key.rightCommand", "правый ⌘")),
        HotkeyDef::make(61, ShortcutBinding::optionFlag,
                        Localization::string("onboard.key.rightOption", "правый ⌥")),
        HotkeyDef::make(60, ShortcutBinding::shiftFlag,
                        Localization::string("onboard.key.rightShift", "правый ⇧")),
        HotkeyDef::make(55, ShortcutBinding::commandFlag,
                        Localization::string("onboard.key.leftCommand", "левый ⌘")),
        HotkeyDef::make(63, ShortcutBinding::fnFlag, "Fn (🌐)"),
    };
};

} // namespace

HotkeyDef HotkeyDef::make(std::int64_t keyCode, std::uint64_t modifiers,
                          std::optional<std::string> fixedName) {
    return {ShortcutBinding::make(keyCode, modifiers, ShortcutBinding::Kind::modifierOnly, std::nullopt),
            std::move(fixedName)};
}

const std::vector<HotkeyDef>& HotkeyDef::presets() {
    return platform::Platform::current().shared<HotkeyPresets>().list;
}

std::string HotkeyDef::displayName() const {
    if (fixedName) {
        return *fixedName;
    }
    return binding ? binding->logDescription() : std::string();
}

std::string HotkeyDef::shownName() const {
    return fixedName ? *fixedName : ShortcutBinding::label(binding);
}

} // namespace marlet
