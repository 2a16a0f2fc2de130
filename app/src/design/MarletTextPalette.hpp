#pragma once

#include "platform/ui/Color.hpp"

namespace marlet {

namespace ui = platform::ui;

// Five text colours by scheme for the quick actions surface and the cloud result window.
struct MarletTextPalette {
    bool dark = false;

    ui::Color title() const {
        return dark ? ui::Color::rgb(0.894, 0.925, 0.933) : ui::Color::rgb(0.063, 0.137, 0.173);
    }
    ui::Color text() const {
        return dark ? ui::Color::rgb(0.796, 0.839, 0.851) : ui::Color::rgb(0.063, 0.141, 0.169);
    }
    ui::Color label() const {
        return dark ? ui::Color::rgb(0.839, 0.878, 0.886) : ui::Color::rgb(0.063, 0.137, 0.173);
    }
    ui::Color secondary() const {
        return dark ? ui::Color::rgb(0.596, 0.659, 0.678) : ui::Color::rgb(0.322, 0.404, 0.447);
    }
    ui::Color tint() const {
        return dark ? ui::Color::rgb(0.62, 0.686, 0.706) : ui::Color::rgb(0.302, 0.42, 0.455);
    }
};

} // namespace marlet
