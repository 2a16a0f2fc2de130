#include "platform/ui/ImageRenderer.hpp"

#include "platform/ui/BackingStore.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Renderer.hpp"

#include <cairo.h>
#include <cmath>

namespace marlet::platform::ui {

ImageRenderer::ImageRenderer(View view, Environment environment)
    : graph_(std::move(view), std::move(environment)), backing_(std::make_unique<BackingStore>()) {}

ImageRenderer::~ImageRenderer() = default;

Bitmap ImageRenderer::render(Size size, double scale, std::optional<Color> background) {
    graph_.layout(ProposedSize::of(size));
    std::optional<Rgba> fill;
    if (background) {
        fill = graph_.environment().resolve(*background);
    }
    return backing_->draw(size, scale, [&](Canvas& canvas) { drawTree(*graph_.root(), canvas, fill); });
}

Bitmap drawToBitmap(Node& root, Size size, double scale, std::optional<Rgba> background) {
    return drawToBitmap(size, scale, [&](Canvas& canvas) { drawTree(root, canvas, background); });
}

Bitmap drawToBitmap(Size size, double scale, const std::function<void(Canvas&)>& draw) {
    Bitmap bitmap(static_cast<int>(std::lround(size.width * scale)),
                  static_cast<int>(std::lround(size.height * scale)));
    cairo_t* cr = cairo_create(bitmap.surface());
    cairo_scale(cr, scale, scale);
    Canvas canvas(cr, scale);
    draw(canvas);
    cairo_destroy(cr);
    cairo_surface_flush(bitmap.surface());
    return bitmap;
}

} // namespace marlet::platform::ui
