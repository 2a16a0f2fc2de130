/*
 * Pairs a scheme with a material and answers each colour by looking it up in the light or dark
 * settings palette of that material. The accessors all go through one selection, so changing
 * `dark` or `material` changes every later answer; no colour is stored.
 */
#pragma once

#include "design/MarletMaterialPalette.hpp"

namespace marlet {

// The colour context of the settings pages: a scheme and a material, answering the settings tokens
// of that scheme. Built from `MarletMaterialPalette::current()` when a view is built.
struct V4Palette {
    bool dark = false;
    MarletMaterialPalette material;

    V4Palette(bool dark, MarletMaterialPalette material) : dark(dark), material(std::move(material)) {}
    // The current material in the scheme of `scheme`.
    static V4Palette current(ui::ColorScheme scheme) {
        // Takes the material as it is at this call; the palette holds its own member and has to be
        // built again to pick up another current material.
        return {scheme == ui::ColorScheme::dark, MarletMaterialPalette::current()};
    }

    // The reference points into this object's own material, so it must not outlive the palette, a
    // temporary one included.
    const MarletSettingsPalette& settings() const {
        return dark ? material.settingsDark : material.settingsLight;
    }

    ui::Color ink() const { return settings().ink; }
    ui::Color sec() const { return settings().sec; }
    ui::Color ter() const { return settings().ter; }
    ui::Color acc() const { return settings().acc; }
    // Gives the same token as `acc`.
    ui::Color accentColor() const { return settings().acc; }
    ui::Color acc2() const { return settings().acc2; }
    ui::Color warn() const { return settings().warn; }
    ui::Color danger() const { return settings().danger; }
    ui::Color line() const { return settings().line; }
    ui::Color fill() const { return settings().fill; }
    ui::Color hover() const { return settings().hover; }
    ui::Color sel() const { return settings().sel; }
    ui::Color group() const { return settings().group; }
    ui::Color rail() const { return settings().rail; }
    ui::Color ctl() const { return settings().ctl; }
    ui::Color ctlLine() const { return settings().ctlLine; }
    ui::Color pop() const { return settings().pop; }
    ui::Color search() const { return settings().search; }
    ui::Color navOn() const { return settings().navOn; }
    ui::Color navOnInk() const { return settings().navOnInk; }
    ui::Color pri() const { return settings().pri; }
    ui::Color edits() const { return settings().edits; }
    ui::Color layout() const { return settings().layout; }
    ui::Color mark() const { return settings().mark; }

    // Compares scheme and material, so palettes of different materials differ even where the
    // colours in use agree.
    bool operator==(const V4Palette&) const = default;
};

} // namespace marlet
