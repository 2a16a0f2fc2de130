#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4Help.hpp"
#include "settings/V4State.hpp"

namespace marlet {

// A small round "?" that opens its topic's help card beside itself (the settings root draws the card
// for the overlay it sets), and closes it when pressed again. It draws open while the window's
// overlay is its topic's card, wherever that card was anchored.
struct V4HelpButton {
    V4Help kind = V4Help::howcount;
    V4State* v4 = nullptr;
    V4Palette p;

    static constexpr double side = 16;

    bool active() const;
    ui::View body() const;
};

} // namespace marlet
