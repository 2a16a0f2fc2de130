#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

enum class V4BadgeKind { local, cloud, beta };

// A small word on a tinted rounded box: where a model runs, or that a feature is a beta.
struct V4Badge2 {
    V4BadgeKind kind;
    InterfaceText text;
    V4Palette p;

    ui::View body() const;
};

// The settings pages' text-only button: accent text, faded while pressed.
struct V4PlainButtonStyle {
    V4Palette p;

    ui::View operator()(const ui::View& label, bool pressed) const;
};

// A caption that keeps its ideal size on one line; it takes the colour around it.
ui::View v4CaptionText(const InterfaceText& text, bool strong = false);

} // namespace marlet
