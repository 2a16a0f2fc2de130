#pragma once

#include "layout/LayoutText.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The key map of one input source for one language: which character each key of the 49-key table
// gives unshifted and with Shift, and backwards which key and Shift state give a character.
// Keys are named by the label they carry on a U.S. keyboard, whatever the layout.
struct KLayout {
    struct Key {
        std::string label;
        bool shifted = false;
        bool operator==(const Key&) const = default;
    };
    using Level = std::map<std::string, std::string, std::less<>>; // key label -> one character

    std::string language;
    std::string name;
    Level base;
    Level shift;
    LayoutText::Map<Key> reverse; // composed character -> key

    // Builds `reverse`: unshifted keys win over shifted ones; within a level the first label wins.
    static KLayout make(std::string language, std::string name, Level base, Level shift);

    // The key that types the character, compared by canonical equivalence.
    std::optional<Key> keyFor(std::string_view character) const;
    // The character of a key at the level the Shift flag names.
    std::optional<std::string> character(const Key& key) const;
};

} // namespace marlet
