#pragma once

#include <string>

// The magic scenes' shader: the solar presence's functions followed by the vertex function
// `magicVertex` (vertices as a storage buffer at 0, `MagicUniforms` as bytes at 1) and the fragment
// function `magicFragment` (`MagicUniforms` as bytes at 0), which shapes each vertex's uv by its kind.
namespace marlet::MagicShader {

// Built once.
const std::string& source();

} // namespace marlet::MagicShader
