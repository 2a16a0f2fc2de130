#pragma once

#include "design/MarletSettingsPalette.hpp"
#include "platform/foundation/Defaults.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace marlet {

// The colour material of every view: a light and a dark appearance, the brand colours, the colours of
// the primary look and the settings tokens of both schemes. Views read it through a colour context
// (`V4Palette`, `Water`) that adds the scheme. One palette is current for the process, chosen by the
// colour-way settings ("colorway" and its night tuning), which can change while the app runs.
struct MarletMaterialPalette {
    struct Appearance {
        std::array<ui::Color, 3> body; // backdrop gradient, top to bottom
        ui::Color sky;                 // glow of backdrops
        double skyPower = 0;           // the opacity the sky glow is drawn at
        ui::Color accent;
        ui::Color controlTint;
        ui::Color recoveryLink; // recovery actions and links
        ui::Color card;
        ui::Color iconFill;
        ui::Color iconEdge;
        bool unified = false; // panels take their accent and backdrop from the settings palette

        bool operator==(const Appearance&) const = default;
    };

    // The seed of a night colour-way: its dark side is tuned from these 0xRRGGBB values.
    struct NightSeed {
        std::array<std::uint32_t, 3> base;
        std::uint32_t sheet;
        std::uint32_t accent;
        std::uint32_t accentDeep;
        std::uint32_t primary;
        std::uint32_t mark;
        std::uint32_t sky;

        static const NightSeed site;
        static const NightSeed teal;
        static const NightSeed cyan;
    };

    Appearance light;
    Appearance dark;
    std::array<ui::Color, 3> brand;
    ui::Color warm;
    std::array<ui::Color, 2> primaryBody;
    ui::Color primarySky;
    ui::Color primaryInk;
    ui::Color primaryEdge;
    MarletSettingsPalette settingsLight;
    MarletSettingsPalette settingsDark;
    bool flatCompactMenus = false; // compact sheets use the sheet-style backdrop

    static const MarletMaterialPalette& water();
    // One seed colour turned by `hue` degrees, its value scaled by 1 + `lift` and its saturation by
    // 1 + `saturation`.
    static ui::Color nightTone(std::uint32_t hex, double hue, double lift, double saturation);
    static MarletMaterialPalette night(const NightSeed& seed, double hue, double lift, double saturation);
    // The palette the colour-way settings of `defaults` select.
    static MarletMaterialPalette load(const platform::Defaults& defaults);

    // Main thread for the views; the first read takes the palette from the standard user defaults.
    static MarletMaterialPalette current();
    // The `primaryEdge` of the current palette.
    static ui::Color currentPrimaryEdge();
    // What of the colour-way settings matters, as one text: a change of it rebuilds the palette.
    static std::string appearanceSignature(const platform::Defaults& defaults);
    // After a settings change: a new signature rebuilds the current palette and sheet style and logs
    // "appearance: color scheme <signature>".
    static void refresh(const platform::Defaults& defaults);
    // Installs the observer of the standard user defaults once (the shell at launch).
    static void observeDefaults();

    const Appearance& appearance(bool isDark) const { return isDark ? dark : light; }
    bool operator==(const MarletMaterialPalette&) const = default;
};

} // namespace marlet
