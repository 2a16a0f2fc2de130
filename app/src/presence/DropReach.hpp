#pragma once

#include "platform/gpu/CommandBuffer.hpp"
#include "presence/DropUniforms.hpp"

namespace marlet {

// The pixels of a `width` × `height` drop frame the shader can draw, for a scissor: every ray the
// shader follows that can come near the body (its `dropRayNear`: the body grown by its trembles and
// the edge's width) passes through them, so every pixel outside is one the shader leaves clear. Quads
// of pixels stay whole, as the shader's derivatives are taken over them.
platform::gpu::ScissorRect dropReach(const DropUniforms& uniforms, int width, int height);

} // namespace marlet
