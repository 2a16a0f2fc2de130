#include "settings/keys/V4Key.hpp"

#include "common/V4Text.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace marlet {
namespace {

struct LoneKey {
    std::int64_t keyCode;
    std::string_view symbol;
    std::string_view side;
};

// Caps Lock (57) is no lone key here: it is named by its binding's labels.
constexpr std::array<LoneKey, 9> loneKeys{{
    {54, "⌘", "r"},
    {55, "⌘", "l"},
    {56, "⇧", "l"},
    {58, "⌥", "l"},
    {59, "⌃", "l"},
    {60, "⇧", "r"},
    {61, "⌥", "r"},
    {62, "⌃", "r"},
    {63, "fn", ""},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> modifierWords{{
    {"⌘", "command"},
    {"⌥", "option"},
    {"⇧", "shift"},
    {"⌃", "control"},
}};

std::string sideWord(std::string_view side) {
    if (side == "r") {
        return V4Text("right").resolved();
    }
    if (side == "l") {
        return V4Text("left").resolved();
    }
    return {};
}

} // namespace

std::optional<V4Key> V4Key::make(const std::optional<ShortcutBinding>& binding, bool doublePress) {
    if (!binding) {
        return std::nullopt;
    }
    if (binding->isModifierOnly()) {
        for (const LoneKey& lone : loneKeys) {
            if (lone.keyCode == binding->keyCode) {
                return V4Key{std::string(lone.symbol), std::string(lone.side), doublePress, std::nullopt};
            }
        }
    }
    return V4Key{binding->keyLabel(), "", doublePress, ShortcutBinding::displayLabel(binding)};
}

std::string V4Key::qualifier() const {
    std::string word = sideWord(side);
    if (!doublePress) {
        return word;
    }
    if (word.empty()) {
        return V4Text("double").resolved();
    }
    return V4Text("double %@").filled({word}).resolved();
}

std::string V4Key::label() const {
    std::string name = symbol;
    if (caption) {
        name = *caption;
    } else if (auto word = modifierName()) {
        name = *word;
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    std::string words = qualifier();
    if (!words.empty() && !name.empty()) {
        words += ' ';
    }
    return words + name;
}

std::optional<std::string> V4Key::modifierName() const {
    for (const auto& [glyph, word] : modifierWords) {
        if (symbol == glyph) {
            return std::string(word);
        }
    }
    return std::nullopt;
}

} // namespace marlet
