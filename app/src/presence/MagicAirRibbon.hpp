#pragma once

#include "presence/MagicMeshBuilder.hpp"

#include <vector>

// The glowing ribbon that a moving tip leaves in the air: three strips and two strands around them.
namespace marlet::MagicAirRibbon {

// RGB; each use sets its alpha.
extern const MagicFloat4 haze;
extern const MagicFloat4 body;
extern const MagicFloat4 core;
extern const MagicFloat4 strands;

// Catmull-Rom through every point, 8 samples a segment, the ends repeated, the last point appended.
std::vector<MagicFloat3> smooth(const std::vector<MagicFloat3>& points);
// Nothing for fewer than 2 points or an intensity of at most 0.001.
void append(MagicMeshBuilder& builder, const std::vector<MagicFloat3>& path, float intensity, float time,
            const MagicFloat4& haze, const MagicFloat4& body, const MagicFloat4& core,
            const MagicFloat4& strands);

} // namespace marlet::MagicAirRibbon
