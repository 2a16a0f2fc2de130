#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

#include <string>

namespace marlet {

// A read-only tile that shows one shortcut: a keycap with the key's glyph, a title and a second line.
struct QuickShortcutKeyTile {
    std::string glyph;
    InterfaceText title;
    InterfaceText side;
    Water w;
    QuickPanelScreenLayout screenLayout;

    platform::ui::View body() const;
};

// A raised keycap of the section tip cards, at its own natural size.
struct PromoKeycap {
    std::string glyph;
    Water w;
    double scale = 1;
    platform::ui::Font font;

    platform::ui::View body() const;
};

} // namespace marlet
