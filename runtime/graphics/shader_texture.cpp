// The shader's links to the texture pages and the 2D renderer.
#include "runtime/graphics/shader_texture.h"

#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"

namespace CppProject {

void ResolveShaderTexture(int64_t textureId, int64_t& handle, double region[4]) {
    // Until the texture pages answer for page entries, an id above 0 is a
    // texture or frame-buffer handle shown whole; none binds nothing, which
    // samples transparent.
    region[0] = 0;
    region[1] = 0;
    region[2] = 1;
    region[3] = 1;
    handle = textureId > 0 ? textureId : -1;
}

void SubmitPrimitiveBatch() {
    if (graphicsHandler && graphicsHandler->primitiveRenderer) graphicsHandler->primitiveRenderer->SubmitBatch();
}

}  // namespace CppProject
