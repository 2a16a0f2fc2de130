#pragma once

#include <array>
#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace marlet::platform {
class KeyLayout;
}

namespace marlet {

// Which key presses of one keyboard layout type which characters through dead keys, probed from
// the layout's key translation over the 49 keys of the key table. Used to spell a character of
// one layout as keystrokes and compose keystrokes back into characters on another.
struct DeadKeyTable {
    struct Stroke {
        std::string key; // the label of the key on a U.S. keyboard
        bool shift = false;
        auto operator<=>(const Stroke&) const = default;
    };
    using Sequence = std::array<Stroke, 2>; // the dead stroke, then the second stroke

    std::set<Stroke> dead;
    std::map<Sequence, std::string> compose; // composed text (NFC), possibly longer than one character
    std::map<std::string, Sequence, std::less<>>
        decompose; // character (NFC) no single key types -> its strokes

    bool empty() const { return dead.empty() && compose.empty() && decompose.empty(); }

    // None when the layout has no dead key among the probed strokes.
    static std::optional<DeadKeyTable> build(const platform::KeyLayout& data);
};

} // namespace marlet
