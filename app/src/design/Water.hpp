#pragma once

#include "design/MarletMaterialPalette.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <array>

namespace marlet {

// The colour context of the app's panels and windows outside the settings pages (the quick panel,
// cards, dialogs, the undo toast, onboarding): a scheme, a material and whether the surface sits in
// the settings look. Tokens are computed from these on every read; backdrops are views that fill the
// space offered.
struct Water {
    bool dark = false;
    MarletMaterialPalette material;
    bool settings = false;

    Water(bool dark, MarletMaterialPalette material, bool settings)
        : dark(dark), material(std::move(material)), settings(settings) {}
    Water(const V4Palette& palette, bool settings) : Water(palette.dark, palette.material, settings) {}
    // The current material in `scheme`, outside the settings look.
    static Water current(ui::ColorScheme scheme) {
        return {scheme == ui::ColorScheme::dark, MarletMaterialPalette::current(), false};
    }

    const MarletMaterialPalette::Appearance& appearance() const { return material.appearance(dark); }
    const MarletSettingsPalette& settingsPalette() const {
        return dark ? material.settingsDark : material.settingsLight;
    }
    bool unified() const { return appearance().unified; }
    double skyPower() const { return appearance().skyPower; }
    const std::array<ui::Color, 3>& bodyColors() const { return appearance().body; }
    ui::Color sky() const { return appearance().sky; }

    ui::Color ink() const;
    ui::Color ink2() const;
    ui::Color ink3() const;
    ui::Color ink4() const;
    ui::Color ink5() const;
    ui::Color ink6() const;
    ui::Color ink7() const;
    ui::Color ink8() const;
    ui::Color outline() const;
    ui::Color knob() const;         // the switch knob over the `outline` track
    ui::Color knobOnAccent() const; // the switch knob over the `accent` track
    ui::Color warm() const;
    // The warm colour of the material itself, whatever the scheme and look.
    ui::Color materialWarm() const { return material.warm; }
    ui::Color wash() const;
    ui::Color hairline() const;
    ui::Color fill() const;
    ui::Color accent() const;
    ui::Color accentLine() const;
    ui::Color accent2() const;
    // The primary button and progress fill of dialogs: the dark appearance's accent in the dark, the
    // light appearance's recovery link in the light.
    ui::Color dialogAccent() const;

    ui::View backdrop(double scale) const;
    ui::View sheetStyleBackdrop(double scale) const;
    ui::View surfaceBackdrop() const;
    ui::View sheetBackdrop(bool compact) const;

private:
    bool settingsOrUnified() const { return settings || unified(); }
};

// The scale of backdrop glows for a view of this size: its diagonal over 789.6, at most 1.
double normalizedMagnitude(double width, double height);

// Fixed colours of the quick panel.
namespace QuickPanelColors {
ui::Color black();     // the panel layer's background, also under the safe areas
ui::Color silver();    // inactive row icons
ui::Color attention(); // the status icon of a row
} // namespace QuickPanelColors

} // namespace marlet
