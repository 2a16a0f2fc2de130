#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"
#include "settings/home/V4HomeKeys.hpp"
#include "settings/scenes/V4SceneRuns.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// What every demo scene draws with: the page's colours, the scene's accent, the person's keys, and the
// pieces the scenes are made of (the imitated window, keycaps, activity signs and controls). A value;
// each scene keeps its own copy.
struct V4SceneKit {
    using Runs = V4SceneRuns;

    V4Palette p;
    ui::Color tint;                                // presses, waveforms, selections, fixes, buttons
    V4HomeKeys keys;                               // drawn as the scenes' keycaps
    std::optional<double> layoutSceneBodyHeight{}; // the layout scene's least window body height

    static constexpr ui::Color wrongInk = ui::Color::hex(0xE2625E);

    // The rounded rectangle with continuous corners every scene piece stands on.
    static ui::Shape rounded(double radius);

    ui::Color accent() const { return p.accentColor(); }
    ui::Color warn() const { return p.warn(); }
    // The fill of imitated windows and bubbles.
    ui::Color surface() const;
    // Empty runs in the palette's ink, the kit's tint and the wrong-word colour.
    Runs runs() const;
    // A finished run's text at 11.5 points, as wide as offered and as high as its lines.
    ui::View runText(const Runs& runs) const;

    // The imitated window: three dots and the title over a line, then the body.
    ui::View window(const InterfaceText& title, ui::View accessory, ui::View body) const;
    ui::View titleBar(const InterfaceText& title, ui::View accessory) const;
    // The window over the row that shows what the person does.
    static ui::View sceneStack(ui::View window, ui::View actionRow);
    // At least 42 points high even when empty, so the window keeps its place.
    static ui::View actionRow(bool centered, std::vector<ui::View> content);

    // How a key going down is drawn: a tint rim and glow, 4 % smaller and 1.5 points lower when fully
    // down.
    struct Pressed {
        double amount = 0; // 0 ... 1
        ui::Color tint;
        double radius = 8;
        ui::View apply(ui::View content) const;
    };
    // The binding's key face, or a dashed placeholder without one, pressed by `pressed`.
    ui::View keycap(const std::optional<ShortcutBinding>& binding, double pressed) const;
    // A small key with a fixed label.
    ui::View keyFace(const InterfaceText& label, double pressed) const;

    // Five bars in the tint that breathe while listening and stand still otherwise.
    ui::View waveform(bool listening, bool compact, double time) const;
    // A speech bubble with a small waveform and the spoken text.
    ui::View voiceBubble(const InterfaceText& text, bool listening, double time) const;
    // Three dots rising and fading in turn, once a second.
    ui::View typingDots(double time) const;

    // A button; white text on the tint once lit past half.
    ui::View chip(const InterfaceText& label, double highlight, double size, double vertical,
                  double horizontal) const;
    // The round badge of the quick-actions bar.
    ui::View sparklesBadge() const;
    // A keyboard layout's code and name.
    ui::View layoutChip(const std::string& code, double highlight) const;
    struct MenuItem {
        InterfaceText title;
        double lit = 0;
    };
    // A small pop-up menu, 170 points wide.
    ui::View buttonMenu(const std::vector<MenuItem>& items) const;
    // The sender and text of a received mail.
    ui::View mailBlock(const InterfaceText& from, const InterfaceText& body) const;
};

// A scene piece at opacity `v`, 3 points low when hidden: it rises as it appears.
ui::View sceneRise(ui::View view, double v);

} // namespace marlet
