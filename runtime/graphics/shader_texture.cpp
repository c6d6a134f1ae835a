// The shader's links to the texture pages and the 2D renderer.
#include "runtime/graphics/shader_texture.h"

#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/texture_page.h"

namespace CppProject {

void ResolveShaderTexture(int64_t textureId, int64_t& handle, double region[4]) {
    ResolveTextureId(textureId, handle, region);
}

void SubmitPrimitiveBatch() {
    if (graphicsHandler && graphicsHandler->primitiveRenderer) graphicsHandler->primitiveRenderer->SubmitBatch();
}

}  // namespace CppProject
