// The scenes' signs of listening and working: the waveform, the voice bubble and the typing dots.
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/scenes/V4SceneKit.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace marlet {
namespace {

struct WaveBar {
    double height; // points at full size
    double phase;  // seconds
};

constexpr std::array<WaveBar, 5> waveBars{{{5, 0.9}, {11, 0.6}, {16, 0.3}, {9, 0.75}, {5, 0.15}}};

// The speech bubble: round corners but the bottom left, where its tail is.
ui::Shape speechBubble() {
    return ui::Shape::custom("bubble(12,12,12,4 continuous)", [](const ui::Rect& rect) {
        ui::Path path;
        path.addRoundedRect(rect, ui::CornerRadii{12, 12, 12, 4}, ui::CornerStyle::continuous);
        return path;
    });
}

} // namespace

ui::View V4SceneKit::waveform(bool listening, bool compact, double time) const {
    const double scale = compact ? 0.6875 : 1;
    const double width = compact ? 2 : 2.5;
    std::vector<ui::View> row;
    for (const WaveBar& bar : waveBars) {
        // Each bar shrinks to 45 % and back every 1.1 s, out of step with the others.
        const double dip =
            listening ? (0.5 - 0.5 * std::cos(2 * std::numbers::pi * (bar.phase + time) / 1.1)) * 0.55 : 0;
        row.push_back(ui::Shape::capsule(ui::CornerStyle::continuous)
                          .fill(tint)
                          .frame(width, (1 - dip) * bar.height * scale));
    }
    return ui::HStack({.spacing = width}, std::move(row))
        .frame(std::nullopt, 16 * scale)
        .accessibilityHidden();
}

ui::View V4SceneKit::voiceBubble(const InterfaceText& text, bool listening, double time) const {
    const ui::Shape shape = speechBubble();
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::top, .spacing = 6},
               {waveform(listening, true, time).padding({.top = 2.5}),
                V4Font::styled(ui::Text(text), {.size = 11.5}).foreground(p.ink()).fixedSize(false, true)})
        .padding({6, 10, 6, 10})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(shape.fill(surface())
                        .overlay(shape.fill(tint.opacity(0.15)))
                        .overlay(shape.strokeBorder(tint.opacity(0.45), {.lineWidth = 0.5})));
}

ui::View V4SceneKit::typingDots(double time) const {
    std::vector<ui::View> dots;
    for (int i = 0; i < 3; ++i) {
        const double k = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (time - 0.15 * i));
        dots.push_back(ui::Shape::circle().fill(tint).frame(5, 5).opacity(1 - 0.75 * k).offset(0, -2 * k));
    }
    return ui::HStack({.spacing = 4}, std::move(dots)).accessibilityHidden();
}

} // namespace marlet
