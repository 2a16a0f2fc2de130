#pragma once

#include "platform/ui/Effect.hpp"
#include "platform/ui/Environment.hpp"
#include "platform/ui/Geometry.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace marlet::platform::ui {

class Canvas;
class KeptLayer;

// What is drawn with effects around its own content (for the view layer, a view), and what drawing
// the effects asks of it.
class EffectedDrawing {
public:
    // In the order they were written: the first is the innermost.
    virtual const std::vector<Effect>& effects() const = 0;
    virtual Rect frame() const = 0;
    // Where its shadows' colours resolve.
    virtual const Environment& environment() const = 0;
    // What it draws with its first `count` effects, with all the effects of what its content holds,
    // however far they fall.
    virtual Rect drawnBounds(std::size_t count) const = 0;
    virtual void drawContent(Canvas& canvas) = 0;
    // Where its kept layer stays from frame to frame, none until one is kept.
    virtual std::unique_ptr<KeptLayer>& keptLayer() = 0;
    // Where it can be seen when it is shown scrolled: none when all of it can be.
    virtual std::optional<Rect> seenThrough() const = 0;

protected:
    ~EffectedDrawing() = default;
};

// Draws each of the drawing's effects in the order they were written around its own content.
void drawWithEffects(EffectedDrawing& drawing, Canvas& canvas);

} // namespace marlet::platform::ui
