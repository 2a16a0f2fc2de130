#pragma once

#include "platform/ui/Color.hpp"

#include <array>

namespace marlet {

namespace ui = platform::ui;

// The named colour tokens of the settings look in one colour scheme (the settings window, the home,
// statistics and account pages). Views read them through a `V4Palette`.
struct MarletSettingsPalette {
    ui::Color ink;  // primary text
    ui::Color sec;  // secondary text
    ui::Color ter;  // tertiary text, prompts, section headers
    ui::Color acc;  // accent
    ui::Color acc2; // second, deeper accent
    ui::Color warn;
    ui::Color danger;
    ui::Color line;  // separators
    ui::Color fill;  // subtle fill
    ui::Color hover; // highlight under the pointer
    ui::Color sel;   // selection
    ui::Color group; // group box background
    ui::Color rail;  // rail and rounded control chrome
    ui::Color ctl;   // raised control face
    ui::Color ctlLine;
    ui::Color pop; // pop-up and sheet base
    ui::Color search;
    ui::Color navOn;
    ui::Color navOnInk;
    ui::Color pri; // primary button
    ui::Color edits;
    ui::Color layout;
    ui::Color mark;
    std::array<ui::Color, 3> body; // page background gradient, top to bottom
    ui::Color tealGlow;
    ui::Color skyGlow;
    ui::Color warmGlow;
    ui::Color cardEdge;
    ui::Color cardShadow;
    ui::Color cardFineShadow;

    // The standard tokens of a scheme.
    static const MarletSettingsPalette& standard(bool dark);

    bool operator==(const MarletSettingsPalette&) const = default;
};

} // namespace marlet
