#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

#include <functional>
#include <string>

namespace marlet {

// A button of the panel's foot row: a symbol and an optional title in a softly framed rounded
// rectangle. Disabling and dimming are the caller's.
struct QuickFootButton {
    InterfaceText title;
    std::string icon;
    bool accent = false;
    Water w;
    QuickPanelScreenLayout screenLayout;
    std::function<void()> action;

    // The colour of symbol and title.
    platform::ui::Color tone() const;
    platform::ui::View body() const;
};

// The fixed cyan that stands in for the accent on the dark, non-unified material.
inline constexpr platform::ui::Color quickPanelDarkAccent = platform::ui::Color::rgb(0.49, 0.878, 0.863);

// `Water.accent` in the light appearance and in the unified dark one, else the fixed cyan.
platform::ui::Color quickPanelKeyAccent(const Water& w);

} // namespace marlet
