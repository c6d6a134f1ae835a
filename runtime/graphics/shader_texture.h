// What the shader's texture slots need from the texture pages and the 2D
// renderer: resolving a texture id to a handle and region, and submitting
// the pending 2D batch before a slot changes.
#pragma once

#include <cstdint>

namespace CppProject {

// A texture id to the handle a slot
// binds and the region (x, y, width, height in 0..1) of the image on it.
void ResolveShaderTexture(int64_t textureId, int64_t& handle, double region[4]);
// Draws the pending 2D batch, when there is a primitive renderer.
void SubmitPrimitiveBatch();

}  // namespace CppProject
