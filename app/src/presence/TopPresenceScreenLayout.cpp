/*
 * Turns a look, a placement and a screen into window frames and the transforms that draw the drop
 * inside them. The frame and transform functions for one spot share the same canvas and anchor
 * column, so a change to one has to be matched in the other.
 */
#include "presence/TopPresenceScreenLayout.hpp"

#include <algorithm>
#include <numbers>

namespace marlet::TopPresenceScreenLayout {

double visualScale(double screenHeight) {
    // Height 720 gives 0.8, height 600 is held at 0.72, and anything above 900 stays at 1.
    return std::clamp(screenHeight / referenceScreenHeight, smallestVisualScale, 1.0);
}

DropRenderTransform topTransform(PresenceLook look, double yTop) {
    const platform::Size canvas = look == PresenceLook::water ? waterCanvas : lightTopCanvas;
    return {canvas, {canvas.width / 2, yTop}, {canvas.width / 2, yTop}, 0, 1};
}

platform::Rect statusItemFrame(PresenceLook look, platform::Point anchor, double visualScale) {
    const platform::Size canvas = look == PresenceLook::water ? waterCanvas : lightTopCanvas;
    // Water puts the canvas top exactly on the anchor; light lifts it above by the scaled source
    // depth.
    const double raise = look == PresenceLook::light ? solarSourceDepth * visualScale : 0;
    return {{anchor.x - canvas.width / 2, anchor.y - canvas.height + raise}, canvas};
}

DropRenderTransform cornerTransform(DropPlacement placement, PresenceLook look) {
    if (look == PresenceLook::light) {
        return {lightCornerCanvas, {0, 0}, {0, 0}, 0, 1};
    }
    return {waterCanvas,
            {107, 0},
            {107, 127},
            std::numbers::pi,
            placement == DropPlacement::bottomRight ? -1.0 : 1.0};
}

platform::Point cornerAnchor(DropPlacement placement, const platform::Rect& screenFrame,
                             double backingScale) {
    const double s = std::max(backingScale, 1.0);
    // In device pixels this is 94 at whatever scale; less the slide of 45, the anchor ends 49
    // pixels outside the edge, 24.5 points at scale 2.
    const double beyond = 47 * (50 / s) / 25;
    if (placement == DropPlacement::bottomRight) {
        return {screenFrame.maxX() + beyond - cornerSlideOut / s, screenFrame.minY()};
    }
    return {screenFrame.minX() - beyond + cornerSlideOut / s, screenFrame.minY()};
}

platform::Rect cornerFrame(DropPlacement placement, PresenceLook look, const platform::Rect& screenFrame,
                           double backingScale) {
    if (look == PresenceLook::light) {
        const double x = placement == DropPlacement::bottomRight
                             ? screenFrame.maxX() - lightCornerCanvas.width
                             : screenFrame.minX();
        return {{x, screenFrame.minY()}, lightCornerCanvas};
    }
    const auto anchor = cornerAnchor(placement, screenFrame, backingScale);
    // 107 is half the water canvas width and matches the column used in cornerTransform.
    return {{anchor.x - 107, screenFrame.minY()}, waterCanvas};
}

} // namespace marlet::TopPresenceScreenLayout
