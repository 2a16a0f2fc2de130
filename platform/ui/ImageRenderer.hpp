#pragma once

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/DrawAhead.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <memory>
#include <optional>

namespace marlet::platform::ui {

class BackingStore;

// Draws a view offscreen into an image of an exact size: the view is offered `size` points and drawn
// at `scale` pixels per point from the top-left corner (1080 by 1920 pixels: 540 by 960 points at 2).
// Drawn again, it draws only where the picture changed (BackingStore).
class ImageRenderer {
public:
    explicit ImageRenderer(View view, Environment environment = {});
    ~ImageRenderer();

    Bitmap render(Size size, double scale = 1, std::optional<Color> background = std::nullopt);
    // The views it may draw next, drawn ahead at idle after each picture (DrawAhead), as its view is.
    void setDrawAhead(DrawAhead::Views views);
    ViewGraph& graph() { return graph_; }
    const BackingStore& backing() const { return *backing_; }

private:
    ViewGraph graph_;
    std::unique_ptr<BackingStore> backing_;
    std::unique_ptr<DrawAhead> drawAhead_;
};

// Draws a laid-out tree into a new image of `size` points at `scale`.
Bitmap drawToBitmap(Node& root, Size size, double scale, std::optional<Rgba> background);

} // namespace marlet::platform::ui
