#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/keys/V4Key.hpp"

#include <string>
#include <vector>

namespace marlet {

// The two bottom rows of a Mac keyboard with the modifier keys of the person's shortcuts lit in the
// colours of the features they start. It takes the width it is offered (644 points when offered none)
// and is always 117 high, and reads left to right in every interface language.
struct V4KeyboardMap {
    static constexpr double height = 117;

    // One lit key: a key is lit by every entry of its symbol and side, in list order.
    struct Entry {
        V4Key key;
        ui::Color color;
        std::string name; // the feature it starts, for the key's tooltip
        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> hot;
    V4Palette p;

    ui::View body() const;
    bool operator==(const V4KeyboardMap&) const = default;
};

} // namespace marlet
