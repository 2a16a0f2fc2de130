#pragma once

#include "platform/desktop/Geometry.hpp"

namespace marlet {

// How one drawing of the drop lands in its window: pinned at `sourceAnchor` (x: the drop's axis,
// y: points from the bottom of the brow up to the window's top), placed at `outputAnchor` (points
// from the drawable's top-left), turned by `rotation` and mirrored by `mirrorX`.
struct DropRenderTransform {
    platform::Size canvasSize;
    platform::Point sourceAnchor;
    platform::Point outputAnchor;
    double rotation = 0;
    double mirrorX = 1;

    bool operator==(const DropRenderTransform&) const = default;
};

// The drop shader's uniform block: twenty floats, no padding, the shader's `U`.
struct DropUniforms {
    float resW = 0;
    float resH = 0;
    float scale = 2;
    float time = 0;
    float lv = 0;
    float lvF = 0;
    float emerge = 0;
    float str = 0;
    float recog = 0;
    float recT = 0;
    float cloud = 0;
    float yTop = 2;
    float sourceAnchorX = 107;
    float outputAnchorX = 107;
    float outputAnchorY = 2;
    float rotationCos = 1;
    float rotationSin = 0;
    float mirrorX = 1;
    float contentScaleX = 1;
    float contentScaleY = 1;
};
static_assert(sizeof(DropUniforms) == 80);

// The solar shader's uniform block: twenty-one floats, the shader's `SolarU`.
struct SolarUniforms {
    float resW = 0;
    float resH = 0;
    float scale = 2;
    float time = 0;
    float level = 0;
    float levelFast = 0;
    float reveal = 0;
    float recognizing = 0;
    float returning = 0;
    float particleOnly = 0;
    float recognitionTime = 0;
    float recognitionReveal = 1;
    float recognitionVoice = 0;
    float success = 0;
    float successTime = 0;
    float motion = 1;
    float variant = 0;
    float cloud = 0;
    float edgeSide = 0;
    float visualScale = 1;
    float welcome = 0;
};
static_assert(sizeof(SolarUniforms) == 84);

} // namespace marlet
