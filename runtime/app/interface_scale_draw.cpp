// InterfaceScaleDraw and the "interface_scale" program it loads on first use.
#include "runtime/app/interface_scale_draw.h"

#include "runtime/app/app_handler.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t White = 0xFFFFFF;

// Made on first use and kept for the run, whether or not it compiled.
Shader* ScaleProgram() {
    static Shader* program = new Shader(QStringLiteral("interface_scale"), VertexFormat::Primitive, false);
    return program;
}

void Draw(Surface* surface, double scale) { draw_surface_ext(surface->id, 0, 0, scale, scale, 0, White, 1); }

}  // namespace

InterfaceScaleFilter InterfaceScaleDraw(Surface* surface, const QSize& limit, double scale) {
    if (!surface || !graphicsHandler) return InterfaceScaleFilter::None;
    const int64_t mode = appHandler ? appHandler->scaleFilter : 0;
    InterfaceScaleFilter used;
    if (std::fabs(scale - std::round(scale)) < 0.0001 || mode == 1) {
        texture_set_interpolation(false);
        Draw(surface, scale);
        used = InterfaceScaleFilter::Point;
    } else if (mode == 2 || !ScaleProgram()->IsReady()) {
        texture_set_interpolation(true);
        Draw(surface, scale);
        texture_set_interpolation(false);
        used = InterfaceScaleFilter::Linear;
    } else {
        Shader* program = ScaleProgram();
        FlushBatches();
        texture_set_interpolation(false);
        Shader* previous = graphicsHandler->currentShader;
        ShaderMakeCurrent(program);
        program->SubmitVec2(program->GetUniform(QStringLiteral("uSrcSize")), float(surface->Width()),
                            float(surface->Height()));
        program->SubmitVec2(program->GetUniform(QStringLiteral("uSrcLimit")), float(std::max(1, limit.width())),
                            float(std::max(1, limit.height())));
        program->SubmitFloat(program->GetUniform(QStringLiteral("uScale")), float(std::max(scale, 0.5)));
        Draw(surface, scale);
        ShaderMakeCurrent(previous);
        used = InterfaceScaleFilter::Area;
    }
    FlushBatches();
    return used;
}

}  // namespace CppProject
