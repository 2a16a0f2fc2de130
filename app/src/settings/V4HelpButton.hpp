#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4Help.hpp"
#include "settings/V4State.hpp"

namespace marlet {

// A small round "?" that opens its topic's help card beside itself (the settings root draws the card
// for the overlay it sets), and closes it when pressed again; it shows as active while its card is open.
struct V4HelpButton {
    V4Help kind = V4Help::howcount;
    V4State* v4 = nullptr;
    V4Palette p;

    static constexpr double side = 15;

    bool active() const;
    ui::View body() const;
};

} // namespace marlet
