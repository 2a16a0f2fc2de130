#pragma once

#include <string>

// The wand's material functions: hash and value noise, a layered grain, a Cook-Torrance
// reflectance and the studio the metal reflects.
namespace marlet::MagicMaterial {

const std::string& shaderSource();

} // namespace marlet::MagicMaterial
