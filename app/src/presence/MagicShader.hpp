#pragma once

#include <string>

// The magic scenes' shader: the solar presence's functions, the magic records, the wand's material
// and surface, then the vertex function `magicVertex` (vertices as a storage buffer at 0,
// `MagicUniforms` as bytes at 1) and the fragment function `magicFragment` (`MagicUniforms` as
// bytes at 0), which shades wand fragments as wood or metal and shapes glow by its shape code.
namespace marlet::MagicShader {

// Built once.
const std::string& source();

} // namespace marlet::MagicShader
