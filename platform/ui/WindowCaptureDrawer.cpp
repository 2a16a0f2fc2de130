/*
 * Paints a window from its accessibility tree rather than from real screen pixels, and returns one
 * grey byte per pixel. The window's frame sets the origin and scale, a recursive walk places the
 * texts on white, and the finished Cairo pixels are then reduced to luminance. Nothing uses this
 * drawing for captures until it is registered with ScreenCapture.
 */
#include "platform/ui/WindowCaptureDrawer.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace marlet::platform::ui::WindowCaptureDrawer {
namespace {

// Point size of the texts: ordinary interface text.
constexpr double capturedTextSize = 13;

// A value that is absent, not a string or empty falls through to the title.
std::optional<std::string> shownText(const std::shared_ptr<AXNode>& node) {
    for (const char* attribute : {"AXValue", "AXTitle"}) {
        auto value = node->read(attribute);
        const auto* text = value ? value->get<std::string>() : nullptr;
        if (text && !text->empty()) {
            return *text;
        }
    }
    return std::nullopt;
}

// The node itself is not drawn, only its descendants, parents before children. A child without a
// frame, or a secure field, draws no text but is still descended into.
void drawTexts(Canvas& canvas, const std::shared_ptr<AXNode>& node, Point windowOrigin) {
    for (const auto& child : node->children()) {
        const auto frame = child->frame();
        if (frame && child->role() != "AXSecureTextField") {
            if (auto text = shownText(child)) {
                TextStyle style;
                style.font = Font::system(capturedTextSize);
                TextLayout layout({StyledRun{*text}}, style, frame->size.width);
                // With the window at (100, 50), an element at (120, 80) lands at (20, 30).
                const Rect at = offset(*frame, -windowOrigin.x, -windowOrigin.y);
                canvas.drawText(layout, at.origin, Color::rgb(0.1, 0.1, 0.1), at);
            }
        }
        drawTexts(canvas, child, windowOrigin);
    }
}

} // namespace

CapturedImage draw(const std::shared_ptr<AXNode>& window, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const auto frame = window->frame().value_or(Rect{{0, 0}, {double(width), double(height)}});
    // A 400-point-wide frame drawn 800 pixels wide scales by 2; the floor of 1 prevents division
    // by zero.
    cairo_scale(cr, width / std::max(frame.size.width, 1.0), height / std::max(frame.size.height, 1.0));
    Canvas canvas(cr, 1);
    drawTexts(canvas, window, frame.origin);
    cairo_destroy(cr);
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);

    CapturedImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            // The weights sum to 1, so white stays 255 and the byte cannot overflow.
            const double luminance =
                0.299 * ((pixel >> 16) & 0xff) + 0.587 * ((pixel >> 8) & 0xff) + 0.114 * (pixel & 0xff);
            image.gray[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint8_t(std::lround(luminance));
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

void install() {
    ScreenCapture::setWindowDrawer(draw);
}

} // namespace marlet::platform::ui::WindowCaptureDrawer
