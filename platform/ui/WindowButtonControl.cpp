#include "platform/ui/WindowButtonControl.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Dump.hpp"

namespace marlet::platform::ui {
namespace {

constexpr double discDiameter = 12;

Color discColor(WindowButtonControl::Kind kind) {
    return kind == WindowButtonControl::Kind::close ? Color::hex(0xFF5F57) : Color::hex(0xFEBC2E);
}

Color rimColor(WindowButtonControl::Kind kind) {
    return kind == WindowButtonControl::Kind::close ? Color::hex(0xE0443E) : Color::hex(0xDEA123);
}

} // namespace

std::unique_ptr<WindowButtonControl> WindowButtonControl::standard(Kind kind) {
    if (!StandardWindowButtons::current().offers(kind)) {
        return nullptr;
    }
    return std::unique_ptr<WindowButtonControl>(new WindowButtonControl(kind));
}

WindowButtonControl::WindowButtonControl(Kind kind) : kind_(kind) {
    bordered = false;
    firstMouse = true;
}

void WindowButtonControl::draw(Canvas& canvas) {
    Rect f = frame();
    Rect disc{{f.minX() + (f.size.width - discDiameter) / 2, f.minY() + (f.size.height - discDiameter) / 2},
              {discDiameter, discDiameter}};
    Path circle;
    circle.addEllipse(disc);
    Color face = discColor(kind_);
    canvas.fill(circle, isHighlighted() ? Paint(lerp(face, Color::black(), 0.2)) : Paint(face), disc);
    Path rim;
    rim.addEllipse(inset(disc, 0.25, 0.25));
    canvas.stroke(rim, rimColor(kind_), StrokeStyle{.lineWidth = 0.5}, disc);
}

void WindowButtonControl::describe(DumpLine& line) const {
    line.add("button", kind_ == Kind::close ? "close" : "miniaturize");
    if (!tooltip.empty()) {
        line.add("tooltip", "\"" + tooltip + "\"");
    }
    if (!accessibilityLabel.empty()) {
        line.add("ax-label", "\"" + accessibilityLabel + "\"");
    }
    if (isHighlighted()) {
        line.flag("highlighted");
    }
}

StandardWindowButtons& StandardWindowButtons::current() {
    return Platform::current().shared<StandardWindowButtons>();
}

} // namespace marlet::platform::ui
