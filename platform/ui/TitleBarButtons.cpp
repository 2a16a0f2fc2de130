#include "platform/ui/TitleBarButtons.hpp"

#include "platform/ui/Interpolation.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cairo.h>

namespace marlet::platform::ui::TitleBarButtons {
namespace {

struct Look {
    Color face;
    Color rim;
};

Look look(WindowButton button, bool enabled) {
    if (!enabled) {
        return {Color::adaptive(Color::gray(0.82), Color::gray(0.36)),
                Color::adaptive(Color::gray(0.72), Color::gray(0.3))};
    }
    switch (button) {
    case WindowButton::close:
        return {Color::hex(0xFF5F57), Color::hex(0xE0443E)};
    case WindowButton::miniaturize:
        return {Color::hex(0xFEBC2E), Color::hex(0xDEA123)};
    case WindowButton::zoom:
        return {Color::hex(0x28C840), Color::hex(0x1AAB29)};
    }
    return {};
}

// The style bit that lets the button act.
std::uint64_t enablingStyle(WindowButton button) {
    switch (button) {
    case WindowButton::close:
        return WindowStyle::closable;
    case WindowButton::miniaturize:
        return WindowStyle::miniaturizable;
    case WindowButton::zoom:
        return WindowStyle::resizable;
    }
    return 0;
}

} // namespace

void drawButton(Canvas& canvas, const Rect& frame, WindowButton button, bool enabled, bool highlighted) {
    const Rect disc{{frame.minX() + (frame.size.width - discDiameter) / 2,
                     frame.minY() + (frame.size.height - discDiameter) / 2},
                    {discDiameter, discDiameter}};
    const Look colours = look(button, enabled);
    Path circle;
    circle.addEllipse(disc);
    canvas.fill(circle, highlighted ? Paint(lerp(colours.face, Color::black(), 0.2)) : Paint(colours.face),
                disc);
    Path rim;
    rim.addEllipse(inset(disc, 0.25, 0.25));
    canvas.stroke(rim, colours.rim, StrokeStyle{.lineWidth = 0.5}, disc);
}

void draw(Canvas& canvas, const WindowChrome& chrome, Size windowSize) {
    if (!chrome.has(WindowStyle::titled)) {
        return;
    }
    for (WindowButton button : {WindowButton::close, WindowButton::miniaturize, WindowButton::zoom}) {
        const std::optional<Rect> frame = chrome.buttonFrame(button, windowSize);
        if (!frame || chrome.isButtonHidden(button)) {
            continue;
        }
        // The chrome's frames have their origin at the window's bottom-left corner.
        const Rect topDown{{frame->minX(), windowSize.height - frame->maxY()}, frame->size};
        drawButton(canvas, topDown, button, chrome.has(enablingStyle(button)), false);
    }
}

void drawOver(Bitmap& bitmap, const WindowChrome& chrome, Size windowSize, const Environment& environment,
              double scale) {
    cairo_t* cr = cairo_create(bitmap.surface());
    cairo_scale(cr, scale, scale);
    Canvas canvas(cr, scale);
    canvas.setEnvironment(environment);
    draw(canvas, chrome, windowSize);
    cairo_destroy(cr);
}

} // namespace marlet::platform::ui::TitleBarButtons
