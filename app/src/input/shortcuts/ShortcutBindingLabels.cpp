// The person-facing names of shortcuts: short labels, labels in words and keycaps.
#include "common/Localization.hpp"
#include "input/shortcuts/SettingsHotkeyKeycapPresentation.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

namespace {

// One row for each of the five relevant flags. `word` must start with a lower-case ASCII letter,
// because displayLabel raises it by arithmetic, and `glyph` is the text displayLabel looks for
// inside a side name.
struct ModifierWords {
    std::uint64_t flag;
    std::string_view word;
    std::string_view glyph;
};

// Each flag has one row, so both keys of a pair, such as 54 and 55, find the same word and glyph;
// the side is worked out separately.
constexpr ModifierWords keycapWords[] = {
    {ShortcutBinding::shiftFlag, "shift", "⇧"},   {ShortcutBinding::controlFlag, "control", "⌃"},
    {ShortcutBinding::optionFlag, "option", "⌥"}, {ShortcutBinding::commandFlag, "command", "⌘"},
    {ShortcutBinding::fnFlag, "fn", "🌐"},
};

// The order of the words in a display label, unlike the glyph order of the short label.
constexpr std::pair<std::uint64_t, std::string_view> displayWords[] = {
    {ShortcutBinding::commandFlag, "Command"}, {ShortcutBinding::optionFlag, "Option"},
    {ShortcutBinding::controlFlag, "Control"}, {ShortcutBinding::shiftFlag, "Shift"},
    {ShortcutBinding::fnFlag, "Fn"},
};

// The name of one physical modifier key, found by key code because the flags alone do not tell
// left from right.
struct SideName {
    std::int64_t keyCode;
    TableText name;
};

// A code without a row, such as 57, gets no name here, and keyLabel then falls back to glyphs.
constexpr SideName sideNames[] = {
    {54, TableText{"onboard.key.rightCommand", "правый ⌘"}},
    {55, TableText{"onboard.key.leftCommand", "левый ⌘"}},
    {56, TableText{"shortcut.key.leftShift", "левый ⇧"}},
    {58, TableText{"shortcut.key.leftOption", "левый ⌥"}},
    {59, TableText{"shortcut.key.leftControl", "левый ⌃"}},
    {60, TableText{"onboard.key.rightShift", "правый ⇧"}},
    {61, TableText{"onboard.key.rightOption", "правый ⌥"}},
    {62, TableText{"onboard.key.rightControl", "правый ⌃"}},
    {63, TableText{"onboard.key.fn", "Fn (🌐)"}},
};

// A lone modifier key pressed by itself: its flags are exactly its own key's.
bool isLoneModifierKey(const ShortcutBinding& binding) {
    // modifierFlag gives an empty optional for a code that is no modifier, and that equals no
    // number. A stored binding with such a code, or with flags beyond its key's own, therefore
    // fails the test and is labelled by its flags.
    return binding.isModifierOnly() &&
           ShortcutBinding::modifierFlag(binding.keyCode) == binding.modifiersRawValue;
}

// Shared by label and displayLabel, so a missing shortcut reads the same in both.
std::string noShortcutLabel() {
    return Localization::string("onboard.key.none", "без клавиши");
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, since an empty pattern matches at every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

SettingsHotkeyKeycapPresentation SettingsHotkeyKeycapPresentation::forModifierKeyCode(std::int64_t keyCode) {
    auto flag = ShortcutBinding::modifierFlag(keyCode);
    for (const auto& words : keycapWords) {
        // An empty `flag` equals no row, so a code that is no modifier runs through the loop to
        // off().
        if (flag == words.flag) {
            // The last value is true just for a right-hand key; a left key or one without a side
            // gives false.
            return {std::string(words.word), std::string(words.glyph),
                    ShortcutBinding::modifierSide(keyCode) == ShortcutModifierSide::right};
        }
    }
    return off();
}

std::string ShortcutBinding::keyLabel() const {
    // Asked before the glyphs, which would show 54 and 55 both as ⌘ and lose the side.
    if (isLoneModifierKey(*this)) {
        for (const auto& side : sideNames) {
            if (side.keyCode == keyCode) {
                return Localization::string(side.name);
            }
        }
    }
    // Reached when the flags do not fit the key or the key has no row: the stored flags are shown
    // as they are, without a key name.
    if (isModifierOnly()) {
        return modifierGlyphs(modifiersRawValue);
    }
    // D with Control and Option gives "⌃⌥" and then "⌃⌥ D". When no modifier is left to show, the
    // key name stands alone, without a leading space.
    std::string glyphs = modifierGlyphs(displayModifiers());
    return glyphs.empty() ? keyName() : glyphs + " " + keyName();
}

SettingsHotkeyKeycapPresentation ShortcutBinding::keycap(const std::optional<ShortcutBinding>& binding) {
    if (!binding) {
        return SettingsHotkeyKeycapPresentation::off();
    }
    if (binding->isModifierOnly()) {
        // Only the key code counts here; flags that do not fit the key leave the keycap unchanged.
        return SettingsHotkeyKeycapPresentation::forModifierKeyCode(binding->keyCode);
    }
    // The whole short label takes the place a modifier's glyph has, and the word stays empty.
    return {"", binding->keyLabel(), true};
}

std::string ShortcutBinding::label(const std::optional<ShortcutBinding>& binding) {
    return binding ? binding->keyLabel() : noShortcutLabel();
}

std::string ShortcutBinding::displayLabel(const std::optional<ShortcutBinding>& binding) {
    if (!binding) {
        return noShortcutLabel();
    }
    if (isLoneModifierKey(*binding)) {
        std::string text = binding->keyLabel();
        auto cap = SettingsHotkeyKeycapPresentation::forModifierKeyCode(binding->keyCode);
        // Code 54 turns "правый ⌘" into "правый Command". Fn is left out because its label already
        // spells the name beside the glyph, and replacing that would say it twice.
        if (cap.word != "fn") {
            std::string word = cap.word;
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
            replaceAll(text, cap.glyph, word);
        }
        return text;
    }
    std::vector<std::string> parts;
    const std::uint64_t modifiers = binding->displayModifiers();
    // The table sets the order, not the bits: Control and Option with D become "Option + Control +
    // D".
    for (const auto& [flag, word] : displayWords) {
        if (modifiers & flag) {
            parts.emplace_back(word);
        }
    }
    // A modifier-only binding that gets this far is described by its flags alone.
    if (!binding->isModifierOnly()) {
        parts.push_back(binding->keyName());
    }
    std::string text;
    for (const auto& part : parts) {
        // The separator goes in only once there is text before it; with no parts the result is an
        // empty string.
        text += text.empty() ? part : " + " + part;
    }
    return text;
}

} // namespace marlet
