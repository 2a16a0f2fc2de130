#include "platform/ui/ImageRenderer.hpp"

#include "platform/ui/TreeDrawing.hpp"
#include "platform/ui/render/BackingStore.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingMemory.hpp"

#include <cairo.h>
#include <cmath>

namespace marlet::platform::ui {

ImageRenderer::ImageRenderer(View view, Environment environment)
    : graph_(std::move(view), std::move(environment)), backing_(std::make_unique<BackingStore>()) {}

ImageRenderer::~ImageRenderer() = default;

Bitmap ImageRenderer::render(Size size, double scale, std::optional<Color> background) {
    // Drawn as a window draws (the app's own use is the share sheet's picture, while the settings
    // window shows); the drawing caches' release lets the memory go with theirs.
    DrawingMemory::keep();
    graph_.layout(ProposedSize::of(size));
    std::optional<Rgba> fill;
    if (background) {
        fill = graph_.environment().resolve(*background);
    }
    Bitmap picture =
        backing_->draw(size, scale, [&](Canvas& canvas) { drawTree(*graph_.root(), canvas, fill); });
    if (drawAhead_) {
        drawAhead_->drew(graph_.environment(), size, scale, {});
    }
    return picture;
}

void ImageRenderer::setDrawAhead(DrawAhead::Views views) {
    drawAhead_ = std::make_unique<DrawAhead>(std::move(views));
}

Bitmap drawToBitmap(Node& root, Size size, double scale, std::optional<Rgba> background) {
    return drawToBitmap(size, scale, [&](Canvas& canvas) { drawTree(root, canvas, background); });
}

} // namespace marlet::platform::ui
