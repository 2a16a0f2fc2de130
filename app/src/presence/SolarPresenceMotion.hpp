#pragma once

#include "platform/desktop/Geometry.hpp"

#include <string>

// The light look of the presence: its constants, the emergence spring and the shader source.
namespace marlet::SolarPresenceMotion {

// The beams start this far below the window's top edge, in points.
inline constexpr double sourceDepth = 23.25;
// The success close, after which the controller returns to idle.
inline constexpr double successDuration = 1.62;
// The emergence spring: stiffness 8.6², damping 2 · 8.6.
inline constexpr float springStiffness = 73.96f;
inline constexpr float springDamping = 17.2f;
inline constexpr int moteCount = 40;
// One mote as the particle kernel writes it: head, wake, return head and return tail, in points.
inline constexpr int moteBytes = 32;
inline constexpr platform::Size cornerCanvas{360, 360};
inline constexpr platform::Size defaultScene{560, 340};

// One step of the emergence spring towards `target`; with reduce motion the value jumps there.
void step(float& value, float& velocity, float target, float dt, bool reduceMotion);

// The field's shader: the particle kernel `solarGraceParticles`, the scene `solarGraceFragment`, the
// blur `solarBlurFragment` and the composite `solarCompositeFragment`, all drawn by `solarVertex`;
// built once with the source depth written in as a decimal.
const std::string& shaderSource();

} // namespace marlet::SolarPresenceMotion
