#include "settings/kit/V4Switch.hpp"

#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Interpolation.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View V4Switch::body(ui::Context& context) const {
    // Only a change of `on` slides; `disabled` alone switches at once.
    double progress = context.animated(on ? 1.0 : 0.0, ui::Animation::easeOut(0.18));
    double shown = disabled ? 0 : progress;
    ui::Color off = p.dark ? ui::Color::hex(0x34434D) : ui::Color::hex(0xC3CFD3);
    ui::View knob = ui::Shape::circle()
                        .fill(p.dark ? ui::Color::hex(0xE3EAEC) : ui::Color::white())
                        .frame(18, 18)
                        .shadow(ui::Color::black().opacity(0.25), 1, 0, 1)
                        .padding({.leading = 2 + 16 * shown});
    ui::View drawing = ui::ZStack(ui::Alignment::leading(), {ui::Shape::capsule(ui::CornerStyle::continuous)
                                                                 .fill(ui::interpolate(off, p.acc(), shown))
                                                                 .frame(38, 22),
                                                             knob})
                           .opacity(disabled ? 0.35 : 1);
    auto act = disabled ? std::function<void()>([] {}) : action;
    return ui::Button(drawing, act);
}

} // namespace marlet
