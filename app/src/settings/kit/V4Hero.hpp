#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/kit/V4Icon.hpp"

#include <string>

namespace marlet {

// A page's introduction card: the icon on a glowing tile, the title, the explanation and a line of
// extras (the caller's buttons), on the card chrome with a group's gap below it.
struct V4Hero {
    V4Icon icon;
    InterfaceText title;
    InterfaceText text;
    V4Palette p;
    ui::View actions;

    ui::View body() const;
};

} // namespace marlet
