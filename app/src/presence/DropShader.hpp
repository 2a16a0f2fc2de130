#pragma once

#include <string>

namespace marlet::DropShader {

// World units per product pixel, and points per product pixel (a drop of 104 product pixels is
// 150 points); written into the source as decimals.
inline constexpr double PXR = 0.0182;
inline constexpr double SCALE = 1.4423077;

// The water drop's shader: the header (uniform block, constants, tone curve, environment, the body's
// frame), the geometry (`mapDrop`), the optics (normals, inner march, water shading) and the vertex
// and fragment functions (`dropVertex`, `dropFragment`), built once. The bead reuses the header and
// the optics with a geometry of its own.
const std::string& source();
// The vertex function `fullScreenTriangle`, which the other presence shaders share.
const std::string& fullScreenTriangle();
const std::string& header();
const std::string& geometry();
const std::string& optics();

// A number as the shader source writes it: a decimal with a point.
std::string decimal(double value);

} // namespace marlet::DropShader
