/*
 * Models a shortcut as a key code, modifier flags and a kind, and decides which key events match
 * it, whether it may be taken, and how it is named and stored. The factories yield only known
 * modifier bits, while parsed JSON keeps its bits as stored, so a stored binding needs the
 * well-formedness check before use. Validation looks at the binding's own shape first, then at who
 * already answers the chord, then at the other shortcuts.
 */
#include "input/shortcuts/ShortcutBinding.hpp"

#include "platform/desktop/KeyLayoutTable.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace marlet {

namespace {

using platform::Json;

// These strings are the stored form of the kind; changing one makes bindings saved under the old
// string fail to parse.
constexpr platform::RawValues<ShortcutBinding::Kind, 2> kindNames{{{
    {ShortcutBinding::Kind::modifierOnly, "modifierOnly"},
    {ShortcutBinding::Kind::key, "key"},
}}};

// F1 to F20 by their key codes.
constexpr std::array<std::int64_t, 20> functionKeyCodes{122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                        103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
constexpr std::array<std::int64_t, 10> navigationKeyCodes{114, 115, 116, 117, 119, 121, 123, 124, 125, 126};

// Shift and Fn are left out on purpose: neither is enough to turn an ordinary key into a shortcut.
constexpr std::uint64_t commandControlOption =
    ShortcutBinding::commandFlag | ShortcutBinding::controlFlag | ShortcutBinding::optionFlag;

// The number is the position in the table plus one: code 99 stands at index 2 and gives 3, so the
// table must not be reordered.
std::optional<int> functionKeyNumber(std::int64_t keyCode) {
    auto found = std::ranges::find(functionKeyCodes, keyCode);
    if (found == functionKeyCodes.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - functionKeyCodes.begin()) + 1;
}

bool isNavigationKey(std::int64_t keyCode) {
    return std::ranges::find(navigationKeyCodes, keyCode) != navigationKeyCodes.end();
}

constexpr std::pair<std::int64_t, std::string_view> specialKeyNames[] = {
    {36, "↩"},  {48, "⇥"},  {49, "Space"}, {51, "⌫"},  {53, "Esc"}, {71, "⌧"},  {76, "⌤"},  {117, "⌦"},
    {115, "↖"}, {119, "↘"}, {116, "⇞"},    {121, "⇟"}, {123, "←"},  {124, "→"}, {125, "↓"}, {126, "↑"},
};

// The characters of the US (ANSI) layout's main block by key code; empty where the code is no
// character key of that block.
constexpr std::array<std::string_view, 51> usLayoutKeys{
    "A", "S", "D", "F", "H", "G", "Z", "X", "C",  "V", "",  "B", "Q", "W", "E", "R", "Y",
    "T", "1", "2", "3", "4", "6", "5", "=", "9",  "7", "−", "8", "0", "]", "O", "U", "[",
    "I", "P", "",  "L", "J", "'", "K", ";", "\\", ",", "/", "N", "M", ".", "",  "",  "`",
};

std::string trimmedWhitespace(std::string_view text) {
    const auto points = platform::Text::codePoints(text);
    auto first = std::ranges::find_if_not(points, platform::Text::isWhitespace);
    // The backward search stops at the first kept character. For text that is all whitespace both
    // searches meet at the end, the loop does not run and the result is empty.
    auto last =
        std::find_if_not(points.rbegin(), std::make_reverse_iterator(first), platform::Text::isWhitespace);
    std::string result;
    for (auto it = first; it != last.base(); ++it) {
        result += platform::Text::fromCodePoint(*it);
    }
    return result;
}

ShortcutBindingValidation::Kind kindOf(const ShortcutChordUse& use) {
    using V = ShortcutBindingValidation::Kind;
    switch (use.taker) {
    case ShortcutChordUse::Taker::system:
        return V::reserved;
    case ShortcutChordUse::Taker::textField:
        return V::editing;
    case ShortcutChordUse::Taker::menu:
        break;
    }
    return V::menu;
}

} // namespace

ShortcutBindingValidation::ShortcutBindingValidation(ShortcutChordUse use)
    : kind(kindOf(use)), use(std::move(use)) {}

// Does not check that code and flags agree: a lone modifier with another key's flag is built here
// and refused only by validation.
ShortcutBinding ShortcutBinding::make(std::int64_t keyCode, std::uint64_t modifiers, Kind kind,
                                      std::optional<std::string> capturedKeyLabel) {
    if (capturedKeyLabel) {
        capturedKeyLabel = trimmedWhitespace(*capturedKeyLabel);
        // A blank label counts as none, so that naming falls through to the layout table.
        if (capturedKeyLabel->empty()) {
            capturedKeyLabel.reset();
        }
    }
    return {keyCode, modifiers & relevantModifierMask, kind, std::move(capturedKeyLabel)};
}

// Takes the flag from the code, so the result passes the modifier check in validation.
std::optional<ShortcutBinding> ShortcutBinding::modifierOnly(std::int64_t keyCode) {
    if (auto flag = modifierFlag(keyCode)) {
        return ShortcutBinding{keyCode, *flag, Kind::modifierOnly, std::nullopt};
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ShortcutBinding::modifierFlag(std::int64_t keyCode) {
    switch (keyCode) {
    case 54:
    case 55:
        return commandFlag;
    case 56:
    case 60:
        return shiftFlag;
    case 58:
    case 61:
        return optionFlag;
    case 59:
    case 62:
        return controlFlag;
    case 63:
        return fnFlag;
    default:
        return std::nullopt;
    }
}

// Fn (63) has a flag but no side, so it is described without "left" or "right".
std::optional<ShortcutModifierSide> ShortcutBinding::modifierSide(std::int64_t keyCode) {
    switch (keyCode) {
    case 55:
    case 56:
    case 58:
    case 59:
        return ShortcutModifierSide::left;
    case 54:
    case 60:
    case 61:
    case 62:
        return ShortcutModifierSide::right;
    default:
        return std::nullopt;
    }
}

// The relevant flags must be equal, not merely included: one more relevant modifier held prevents
// the match, while bits outside the mask are ignored.
bool ShortcutBinding::matches(std::int64_t eventKeyCode, std::uint64_t flags) const {
    return kind == Kind::key && eventKeyCode == keyCode &&
           (flags & relevantModifierMask) == modifiersRawValue;
}

// No value means the event is about another key or this is a key shortcut; false means this
// modifier is up. Unlike the match above, other modifiers held at the same time do not matter.
std::optional<bool> ShortcutBinding::isModifierDown(std::int64_t eventKeyCode, std::uint64_t flags) const {
    if (kind != Kind::modifierOnly || eventKeyCode != keyCode) {
        return std::nullopt;
    }
    return (flags & modifiersRawValue) == modifiersRawValue;
}

ShortcutBindingValidation ShortcutBinding::validate(const std::vector<ShortcutConflict>& against) const {
    return validate(against, ShortcutChordUse::enabledLayouts());
}

// A chord the system, a text field or a menu answers on any enabled layout is refused with what it
// does there: a shortcut on it would take a screenshot, deleting a word or copying away from the
// person everywhere.
ShortcutBindingValidation ShortcutBinding::validate(const std::vector<ShortcutConflict>& against,
                                                    const std::vector<platform::ChordLayout>& layouts) const {
    using V = ShortcutBindingValidation::Kind;
    // Function keys may stand alone, so F5 (96) passes this test without modifiers, while Shift
    // with A (0) is refused.
    if (kind == Kind::key) {
        if ((modifiersRawValue & commandControlOption) == 0 && !functionKeyNumber(keyCode)) {
            return {V::needsCommandControlOrOption};
        }
        // Asked before the other shortcuts are compared, so a chord that is also one of them is
        // reported by its existing use.
        if (auto use = ShortcutChordUse::of(keyCode, modifiersRawValue, layouts)) {
            return ShortcutBindingValidation(std::move(*use));
        }
    } else if (modifierFlag(keyCode) != modifiersRawValue) {
        return {V::needsPrimaryKey};
    }
    // The first equal binding names the conflict; with an empty list only shape and chord use are
    // judged.
    for (const auto& other : against) {
        if (other.binding == *this) {
            return {V::conflict, other.name};
        }
    }
    return {V::valid};
}

// For a lone modifier only the code is checked here: 54 with the Shift flag is well formed, yet
// validation refuses it.
bool ShortcutBinding::isWellFormed() const {
    return (modifiersRawValue & ~relevantModifierMask) == 0 &&
           (kind == Kind::key ? platform::layouts::sendsKeyCode(keyCode) : modifierFlag(keyCode).has_value());
}

// macOS sets the Fn flag on events of function and navigation keys even when Fn is not held, so
// showing it would name a key nobody pressed. The stored flags keep it, because matching compares
// them with the event's.
std::uint64_t ShortcutBinding::displayModifiers() const {
    if (kind == Kind::key && (functionKeyNumber(keyCode) || isNavigationKey(keyCode))) {
        return modifiersRawValue & ~fnFlag;
    }
    return modifiersRawValue;
}

// The table's order sets the order of the glyphs, whatever the bit values are.
std::string ShortcutBinding::modifierGlyphs(std::uint64_t flags) {
    constexpr std::pair<std::uint64_t, std::string_view> glyphs[] = {
        {controlFlag, "⌃"}, {optionFlag, "⌥"}, {shiftFlag, "⇧"}, {commandFlag, "⌘"}, {fnFlag, "🌐"},
    };
    std::string result;
    for (const auto& [flag, glyph] : glyphs) {
        if (flags & flag) {
            result += glyph;
        }
    }
    return result;
}

// Fixed names come before the captured label, since keys such as Return or Space have no readable
// character of their own. After them the label wins over the US table: code 40 reads "K" without a
// label and "Л" with the label "л".
std::string ShortcutBinding::keyName() const {
    for (const auto& [code, name] : specialKeyNames) {
        if (code == keyCode) {
            return std::string(name);
        }
    }
    if (auto number = functionKeyNumber(keyCode)) {
        return "F" + std::to_string(*number);
    }
    if (capturedKeyLabel && !capturedKeyLabel->empty()) {
        return platform::Text::uppercased(*capturedKeyLabel);
    }
    // The range test must come before the indexing, as a parsed code may be negative or large.
    // Empty entries fall through as well, so code 10 without a label becomes "#10".
    if (keyCode >= 0 && keyCode < static_cast<std::int64_t>(usLayoutKeys.size()) &&
        !usLayoutKeys[keyCode].empty()) {
        return std::string(usLayoutKeys[keyCode]);
    }
    return "#" + std::to_string(keyCode);
}

// Uses the stored flags rather than the display ones, so the log shows Fn where it is part of what
// must match. Code 54 with its own flag gives "right ⌘".
std::string ShortcutBinding::logDescription() const {
    if (kind == Kind::key) {
        return modifierGlyphs(modifiersRawValue) + keyName();
    }
    std::string side;
    if (auto found = modifierSide(keyCode)) {
        side = *found == ShortcutModifierSide::left ? "left " : "right ";
    }
    return side + modifierGlyphs(modifiersRawValue);
}

Json ShortcutBinding::toJson() const {
    Json json{
        {"keyCode", keyCode}, {"modifiersRawValue", modifiersRawValue}, {"kind", kindNames.rawValue(kind)}};
    if (capturedKeyLabel) {
        json["capturedKeyLabel"] = *capturedKeyLabel;
    }
    return json;
}

// One missing or mistyped field rejects the whole binding; only the label may be absent or null.
std::optional<ShortcutBinding> ShortcutBinding::fromJson(const Json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    auto code = json.find("keyCode");
    auto modifiers = json.find("modifiersRawValue");
    auto kind = platform::jsonString(json, "kind").and_then([](const std::string& raw) {
        return kindNames.parse(raw);
    });
    if (code == json.end() || !code->is_number_integer() || modifiers == json.end() ||
        !modifiers->is_number_unsigned() || !kind) {
        return std::nullopt;
    }
    // A larger unsigned number would wrap to a negative code in the conversion below:
    // 9223372036854775808 is the first one refused.
    if (code->is_number_unsigned() && code->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
        return std::nullopt;
    }
    // Built directly rather than through the masking factory, so that damaged modifier bits stay
    // visible to the well-formedness check instead of turning into a different, usable shortcut.
    ShortcutBinding binding{code->get<std::int64_t>(), modifiers->get<std::uint64_t>(), *kind, std::nullopt};
    if (auto label = json.find("capturedKeyLabel"); label != json.end() && !label->is_null()) {
        if (!label->is_string()) {
            return std::nullopt;
        }
        binding.capturedKeyLabel = label->get<std::string>();
    }
    return binding;
}

} // namespace marlet
