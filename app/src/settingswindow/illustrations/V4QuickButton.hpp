#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// A small outlined capsule button for quick picks in a row.
struct V4QuickButton {
    InterfaceText title;
    V4Palette p;
    std::function<void()> action;

    ui::View body() const;
};

} // namespace marlet
