#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// A small outlined capsule button for quick picks in a row.
struct V4QuickButton {
    std::string title; // resolved by the caller
    V4Palette p;
    std::function<void()> action;

    ui::View body() const;
};

} // namespace marlet
