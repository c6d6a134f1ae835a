// Cost of the shader programs: translating every built-in program to GLSL,
// translating, compiling and linking it on the driver (as start-up does),
// and one lit-viewport draw of a large mesh on the driver.
#include "runtime/core/matrix_math.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/mesh.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture.h"

#include <QImage>
#include <QOpenGLFunctions_4_5_Core>

#include <QGuiApplication>
#include <QThread>
#include <cmath>
#include <benchmark/benchmark.h>

namespace CppProject {
namespace {

void EnsureContext() {
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "bench_graphics";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
    if (!graphicsHandler) (new GraphicsApiHandler())->Init(false);
    graphicsHandler->MakeCurrent();
}

void BM_TranslateEveryProgram(benchmark::State& state) {
    const QStringList names = BuiltInProgramNames();
    for (auto _ : state)
        for (const QString& name : names) {
            Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
            s.Translate(BuiltInProgramSource(name, 0), BuiltInProgramSource(name, 1));
            benchmark::DoNotOptimize(s.vertexCode.size());
        }
    state.counters["programs"] = double(names.size());
}
BENCHMARK(BM_TranslateEveryProgram)->Unit(benchmark::kMicrosecond);

void BM_TranslateCompileLinkEveryProgram(benchmark::State& state) {
    EnsureContext();
    const QStringList names = BuiltInProgramNames();
    for (auto _ : state)
        for (const QString& name : names) {
            Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
            s.name = name;
            s.LoadSources(BuiltInProgramSource(name, 0), BuiltInProgramSource(name, 1), false);
            if (!s.IsReady()) state.SkipWithError("a program did not compile");
        }
    state.counters["programs"] = double(names.size());
}
BENCHMARK(BM_TranslateCompileLinkEveryProgram)->Unit(benchmark::kMillisecond);

// One 1280 x 720 draw of the lit viewport program over a 100,352-triangle
// grid covering the target, lit by the sun and 8 point lights, finished on
// the driver.
void BM_LitViewportDraw(benchmark::State& state) {
    EnsureContext();
    Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
    s.name = QStringLiteral("shader_color_fog_lights");
    s.LoadSources(BuiltInProgramSource(s.name, 0), BuiltInProgramSource(s.name, 1), false);
    if (!s.IsReady()) {
        state.SkipWithError("the lit viewport program did not compile");
        return;
    }
    constexpr int cells = 224;  // 224 x 224 quads, two triangles each
    Mesh<Vertex> grid;
    grid.vertexCount = (cells + 1) * (cells + 1);
    grid.indexCount = cells * cells * 6;
    grid.vertices.Alloc(grid.vertexCount, true);
    grid.indices.Alloc(grid.indexCount, true);
    for (int y = 0; y <= cells; y++)
        for (int x = 0; x <= cells; x++) {
            const double u = double(x) / cells, v = double(y) / cells;
            grid.vertices[y * (cells + 1) + x] =
                Vertex::Make(u * 2 - 1, v * 2 - 1, 0.5 + 0.05 * std::sin(u * 20) * std::cos(v * 20), 0.2, 0.1, 1,
                             0xFFFFFF, 1, u, v, false, false, 0, false);
        }
    int64_t k = 0;
    for (int y = 0; y < cells; y++)
        for (int x = 0; x < cells; x++) {
            const unsigned a = unsigned(y * (cells + 1) + x), b = a + 1, c = a + unsigned(cells + 1), d = c + 1;
            for (unsigned i : {a, b, c, b, d, c}) grid.indices[k++] = i;
        }
    grid.CreateBuffers(true);
    Surface target(QSize(1280, 720), true, false);
    graphicsHandler->currentTarget = &target;
    target.BeginTarget();
    graphicsHandler->ApplyBlend(graphicsHandler->blendOpaque);
    graphicsHandler->SetCulling(false);
    graphicsHandler->currentShader = &s;
    s.Bind();
    for (int i = 0; i < 6; i++) s.SetMatrixBlock(i, Matrix::Identity(), false);
    s.SubmitMat4(s.GetUniform(QStringLiteral("uTAAMatrix")), Matrix::Identity());
    s.SubmitVec4(s.GetUniform(QStringLiteral("uBlendColor")), 1, 1, 1, 1);
    if (s.objectUvRectUniform >= 0) s.SubmitVec4(s.objectUvRectUniform, 0, 0, 1, 1);
    QImage white(4, 4, QImage::Format_RGBA8888);
    white.fill(Qt::white);
    Texture texture(white);
    double region[4];
    for (const char* sampler : {"uTexture", "uTextureMaterial", "uGlintTexture", "uTextureToonRamp", "uTextureToonFace"})
        s.SubmitTexture(s.GetSamplerIndex(QString(sampler)), texture.Handle(), true, region);
    float lights[192 * 4] = {};
    lights[4] = lights[5] = lights[6] = 0.8f;  // the sun
    lights[7] = -1;
    for (int i = 1; i <= 8; i++) {
        float* l = lights + 12 * i;
        l[0] = float(i % 4) * 0.5f - 0.75f;
        l[1] = float(i / 4) * 0.8f - 0.6f;
        l[2] = 0.8f;
        l[3] = 1.5f;
        l[4] = l[5] = l[6] = 0.5f;
        l[7] = -1;
        l[8] = 0.25f;
    }
    s.SetUniformBytes(*s.Uniform(s.GetUniform(QStringLiteral("uLightData"))), lights, sizeof lights);
    s.SubmitInt(s.GetUniform(QStringLiteral("uLightAmount")), int(state.range(0)));
    s.SubmitVec3(s.GetUniform(QStringLiteral("uSunDirection")), 0, 0, 1);
    s.SubmitFloat(s.GetUniform(QStringLiteral("uGamma")), 2.2f);
    s.SubmitFloat(s.GetUniform(QStringLiteral("uExposure")), 1);
    s.SubmitInt(s.GetUniform(QStringLiteral("uTonemapper")), 2);
    s.SubmitFloat(s.GetUniform(QStringLiteral("uRoughness")), 0.5f);
    s.SubmitVec3(s.GetUniform(QStringLiteral("uCameraPosition")), 0, 0, 3);
    grid.Bind();
    for (auto _ : state) {
        graphicsHandler->ClearDepth();
        s.SubmitVertices(DrawKind::TriangleList, grid.indexCount);
        graphicsHandler->gl->glFinish();
    }
    state.counters["triangles"] = double(grid.indexCount / 3);
    target.EndTarget();
    graphicsHandler->currentTarget = nullptr;
    graphicsHandler->currentShader = nullptr;
    texture.Release();
}
BENCHMARK(BM_LitViewportDraw)->Arg(9)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
