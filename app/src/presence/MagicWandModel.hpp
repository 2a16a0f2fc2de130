#pragma once

#include "presence/MagicMeshBuilder.hpp"
#include "presence/MagicPose.hpp"

#include <string>
#include <vector>

// The wand: a wood shaft with four metal bands, turned from profiles about its y axis, butt at
// y = −54 and tip at y = 230 in model units.
namespace marlet::MagicWandModel {

inline constexpr MagicFloat3 tip{0, 230, 0};
inline constexpr float woodMaterial = 11;
inline constexpr float metalMaterial = 12;

// Built once, on first use, and shared.
const std::vector<MagicVertex>& mesh();
// The model scaled, turned and moved; the surface keeps its model-space point, so the grain and the
// reveal stay on the wood as the wand moves.
std::vector<MagicVertex> mesh(const MagicFloat4& position, const MagicFloat4& rotation, float scale);
// `shadeWand`, which the scene's fragment function calls for wand fragments.
const std::string& shaderSource();

} // namespace marlet::MagicWandModel
